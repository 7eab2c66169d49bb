/*
 * Shows local HTML manual pages in a window with an address box, three window-size buttons and a
 * toolbar of navigation actions. Execute turns the address into a URL with ManualUrl and creates
 * the TManualView on first use. It shows the page either modally, returning whether OK closed it,
 * or as an ordinary window that the caller can bring back with its shortcut. All link clicks and
 * typed addresses pass through OpenAddress, which sends web and mail links to the desktop and
 * shows only local files. The window's placement comes from an INI section or a TManualPlacement,
 * and an INI section is written back when the window is destroyed.
 */
#include "tools/WebBrowser.h"

#include "catalogue/CatalogueFile.h"
#include "support/IniDocument.h"
#include "support/TextEncoding.h"
#include "ui/MsgDialogs.h"
#include "ui/Placement.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Designed sizes at 96 dots per inch.
constexpr int DesignWidth = 632;
constexpr int DesignHeight = 476;
constexpr int TopPanelHeight = 33;
constexpr int ToolBarWidth = 192;
constexpr int ToolButtonSize = 26;
constexpr int SizeButtonWidth = 61;
constexpr int SizeButtonHeight = 26;
// Room the address box keeps in a narrow window, in average characters: enough for a manual's
// file name with an anchor.
constexpr int MinAddressChars = 24;

// Stored placement when the section has none.
constexpr int DefaultLeft = 10;
constexpr int DefaultTop = 10;
constexpr int DefaultWidth = 600;
constexpr int DefaultHeight = 450;

// The numbers of the "State" key.
constexpr int StateNormal = 0;
constexpr int StateMinimized = 1;
constexpr int StateMaximized = 2;

bool IsEnterKey(const QKeyEvent* key)
{
    // Return is the main keyboard's key and Enter the keypad's, and both count.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A page that names its encoding (a mark or a charset declaration near its start) is decoded
// as it says.
bool NamesItsEncoding(const QByteArray& page)
{
    if (page.startsWith("\xEF\xBB\xBF") || page.startsWith("\xFF\xFE")
        || page.startsWith("\xFE\xFF"))
        return true;
    // Only the first 1024 bytes are searched, lowercased so that "Charset" or "CHARSET" also
    // count; a shorter page is searched whole.
    return page.first(std::min<qsizetype>(page.size(), 1024)).toLower().contains("charset");
}

// The schemes that go to the desktop's browser or mail program rather than to the manual
// window.
bool IsExternalScheme(const QUrl& url)
{
    // The scheme is compared without case, so "HTTP" also counts.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
           || scheme == QLatin1String("mailto");
}

} // namespace

QString ManualUrl(const QString& address, TPathStyle style)
{
    if (address.isEmpty() || address.contains(QLatin1String("://")))
        return address;
    QString path = address;
    if (style == TPathStyle::Windows)
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    else if (!path.startsWith(QLatin1Char('/')))
        path = QFileInfo(path).absoluteFilePath();
    return QUrl::fromLocalFile(path).toString();
}

// --- TManualView ---

TManualView::TManualView(QWidget* parent)
    : QTextBrowser(parent)
{
    // Links are followed by the manual window, which sends some of them elsewhere.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setAcceptDrops(false);
}

// Runs for each resource the document loads; only HTML pages are changed, and images or style
// sheets pass on as loaded.
QVariant TManualView::loadResource(int type, const QUrl& name)
{
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource)
        return resource;
    // An invalid result means the page could not be loaded, so an error page is returned instead.
    // It shows the address and, for a local file that fails to open, the reason the system gives.
    if (!resource.isValid()) {
        // A relative name is resolved against the current page, so the error page shows the full
        // address.
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        QString reason;
        if (url.isLocalFile()) {
            QFile file(url.toLocalFile());
            if (!file.open(QIODevice::ReadOnly))
                reason = file.errorString();
        }
        // Every inserted text is HTML-escaped, so a file name with < or & shows as written.
        return QStringLiteral("<html><body><h3>%1</h3><p>%2</p><p>%3</p></body></html>")
            .arg(QCoreApplication::translate("TWebBrowserWin", "The page cannot be opened.")
                     .toHtmlEscaped(),
                 url.toDisplayString().toHtmlEscaped(), reason.toHtmlEscaped());
    }
    if (resource.userType() == QMetaType::QByteArray) {
        const QByteArray page = resource.toByteArray();
        // Bytes that name their encoding or are valid UTF-8 are left for Qt to decode. Any other
        // page is decoded as 8-bit text and returned as a string, which the view takes as already
        // decoded.
        if (!NamesItsEncoding(page) && !IsValidUtf8(page))
            return Decode8Bit(page);
    }
    return resource;
}

// --- TWebBrowserWin ---

TWebBrowserWin::TWebBrowserWin(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("WebBrowserWin"));
    // Although the class is a dialog, it appears as an ordinary top-level window with minimise and
    // maximise buttons, and exec still serves the modal showing.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    edURL = new QLineEdit(pnTop);
    edURL->setObjectName(QStringLiteral("edURL"));
    // The filter handles Enter and focus loss in the address box; see eventFilter.
    edURL->installEventFilter(this);
    // The window may grow narrow, the address box not below a file name's width; the box
    // shows the end of the address (setText puts the cursor there), which names the page.
    edURL->setMinimumWidth(edURL->fontMetrics().averageCharWidth() * MinAddressChars);

    const QSize sizeButton(ScaleToMonitor(SizeButtonWidth, this),
                           ScaleToMonitor(SizeButtonHeight, this));
    const auto makeSizeButton = [&](const char* name, int width, int height) {
        // The caption is the size, such as "640x480", and width and height are copied into the
        // click handler by value.
        auto* button = new QPushButton(QStringLiteral("%1x%2").arg(width).arg(height), pnTop);
        button->setObjectName(QLatin1String(name));
        // The designed width, or what the caption needs in the font of this desktop.
        const int captionWidth = button->fontMetrics().horizontalAdvance(button->text())
                                 + ScaleToMonitor(10, this);
        button->setFixedSize(std::max(sizeButton.width(), captionWidth), sizeButton.height());
        // Enter belongs to the address box and the OK command, never to a size button.
        button->setAutoDefault(false);
        // With tab focus only, a click on the button does not take the focus from the page.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this,
                [this, width, height] { SizeButtonClick(width, height); });
        return button;
    };
    bt640 = makeSizeButton("bt640", 640, 480);
    bt800 = makeSizeButton("bt800", 800, 600);
    bt1024 = makeSizeButton("bt1024", 1024, 768);

    tbBrowser = new QToolBar(pnTop);
    tbBrowser->setObjectName(QStringLiteral("tbBrowser"));
    tbBrowser->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbBrowser->setIconSize(QSize(ScaleToMonitor(16, this), ScaleToMonitor(16, this)));
    tbBrowser->setFixedWidth(ScaleToMonitor(ToolBarWidth, this));
    // The filter makes the mouse's back and forward buttons work over the toolbar too.
    tbBrowser->installEventFilter(this);

    actReload = NewAction("actReload", "view-refresh", QStyle::SP_BrowserReload);
    actBack = NewAction("actBack", "go-previous", QStyle::SP_ArrowBack);
    actBack->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)});
    actHome = NewAction("actHome", "go-home", QStyle::SP_DirHomeIcon);
    actForward = NewAction("actForward", "go-next", QStyle::SP_ArrowForward);
    actForward->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)});
    tbBrowser->addSeparator();
    actEdit = NewAction("actEdit", "accessories-text-editor", QStyle::SP_FileDialogContentsView);
    actOk = NewAction("actOk", "dialog-ok", QStyle::SP_DialogOkButton);
    actOk->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    actClose = NewAction("actClose", "window-close", QStyle::SP_DialogCloseButton);
    actClose->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(actReload, &QAction::triggered, this, &TWebBrowserWin::actReloadExecute);
    connect(actBack, &QAction::triggered, this, &TWebBrowserWin::actBackExecute);
    connect(actHome, &QAction::triggered, this, &TWebBrowserWin::actHomeExecute);
    connect(actForward, &QAction::triggered, this, &TWebBrowserWin::actForwardExecute);
    connect(actEdit, &QAction::triggered, this, &TWebBrowserWin::actEditExecute);
    connect(actOk, &QAction::triggered, this, &TWebBrowserWin::actOkExecute);
    connect(actClose, &QAction::triggered, this, &TWebBrowserWin::actCloseExecute);
    // OK starts hidden; Execute shows it only for a modal showing that asks for it.
    actOk->setVisible(false);

    auto* top = new QHBoxLayout(pnTop);
    const int gap = ScaleToMonitor(3, this);
    top->setContentsMargins(gap, gap, gap, gap);
    top->setSpacing(gap);
    top->addWidget(edURL, 1);
    top->addWidget(bt640);
    top->addWidget(bt800);
    top->addWidget(bt1024);
    top->addWidget(tbBrowser);
    pnTop->setFixedHeight(ScaleToMonitor(TopPanelHeight, this));

    // No margins: the size buttons' sizes are those of the page area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnTop);

    // While no view exists, this disables Back and Forward.
    WebBrowserHistoryChanged();
    retranslateUi();
    // The window starts at the designed size, which any stored placement applied later replaces.
    resize(ScaleToMonitor(DesignWidth, this), ScaleToMonitor(DesignHeight, this));
}

TWebBrowserWin::~TWebBrowserWin()
{
    // Only a window tied to an INI section stores its placement; LoadPlacement leaves these names
    // empty.
    if (FIniName.isEmpty() || FSection.isEmpty())
        return;
    // A destructor must not throw: a write error is shown here instead.
    RunGuarded(this, [this] { SavePlacement(); });
}

QAction* TWebBrowserWin::NewAction(const char* name, const char* themeIcon,
                                   QStyle::StandardPixmap icon)
{
    // The desktop's icon theme where it has one, else the style's own picture.
    auto* action = new QAction(QIcon::fromTheme(QLatin1String(themeIcon),
                                                style()->standardIcon(icon)),
                               QString(), this);
    action->setObjectName(QLatin1String(name));
    // The keys act anywhere in this window but not in other windows.
    action->setShortcutContext(Qt::WindowShortcut);
    tbBrowser->addAction(action);
    // addAction makes the window know the action, so its keys work wherever the focus is.
    addAction(action);
    if (QWidget* button = tbBrowser->widgetForAction(action)) {
        const int size = ScaleToMonitor(ToolButtonSize, this);
        button->setFixedSize(size, size);
        // name + 3 drops the first three characters, so "actReload" names its tool button
        // "btbReload".
        button->setObjectName(QLatin1String("btb") + QLatin1String(name + 3));
    }
    return action;
}

void TWebBrowserWin::retranslateUi()
{
    actReload->setToolTip(tr("Reload"));
    actReload->setText(tr("Reload"));
    actBack->setToolTip(tr("Previous page"));
    actBack->setText(tr("Previous page"));
    actHome->setToolTip(tr("Home"));
    actHome->setText(tr("Home"));
    actForward->setToolTip(tr("Next page"));
    actForward->setText(tr("Next page"));
    actEdit->setToolTip(tr("Edit source text"));
    actEdit->setText(tr("Edit source text"));
    actOk->setToolTip(tr("OK and close"));
    actOk->setText(tr("OK and close"));
    actClose->setToolTip(tr("Close"));
    actClose->setText(tr("Close"));
    // The three size buttons share one tool tip, and their captions are numbers that stay
    // untranslated.
    for (QPushButton* button : {bt640, bt800, bt1024})
        button->setToolTip(tr("Window size"));
}

// Creates the page view on first use; if no view comes back, Execute reports the browser as
// unavailable.
QTextBrowser* TWebBrowserWin::CreateView()
{
    auto* view = new TManualView(this);
    view->setObjectName(QStringLiteral("WebBrowser"));
    return view;
}

void TWebBrowserWin::LoadFromIni(const QString& AIniname, const QString& ASection)
{
    FIniName = AIniname;
    FSection = ASection;
    const auto ini = TUnicodeIniFile::CreateForRead(AIniname);
    // Missing keys take the defaults, so a section holding only Width=800 opens at 10,10 with a
    // size of 800x450; the file and section are kept so that the window is written back there.
    ApplyPlacement(QRect(ini->ReadInteger(ASection, QStringLiteral("Left"), DefaultLeft),
                         ini->ReadInteger(ASection, QStringLiteral("Top"), DefaultTop),
                         ini->ReadInteger(ASection, QStringLiteral("Width"), DefaultWidth),
                         ini->ReadInteger(ASection, QStringLiteral("Height"), DefaultHeight)),
                   ini->ReadInteger(ASection, QStringLiteral("State"), StateNormal));
}

void TWebBrowserWin::LoadPlacement(const TManualPlacement& placement)
{
    FIniName.clear();
    FSection.clear();
    // Absent values take the same defaults; with the INI names cleared, nothing is written back
    // and the placement can only be read through Placement().
    ApplyPlacement(QRect(placement.Left.value_or(DefaultLeft), placement.Top.value_or(DefaultTop),
                         placement.Width.value_or(DefaultWidth),
                         placement.Height.value_or(DefaultHeight)),
                   placement.State.value_or(StateNormal));
}

void TWebBrowserWin::ApplyPlacement(const QRect& bounds, int state)
{
    // HForm keeps the normal bounds and WSt the state that was read, minimised included.
    HForm = bounds;
    switch (state) {
    case StateMaximized:
        WSt = Qt::WindowMaximized;
        break;
    case StateMinimized:
        WSt = Qt::WindowMinimized;
        break;
    // Any other number means normal.
    default:
        WSt = Qt::WindowNoState;
        break;
    }
    // The normal bounds first, so that a maximised window keeps them behind its state.
    setWindowState(Qt::WindowNoState);
    move(HForm.topLeft());
    resize(HForm.size());
    // A manual asked for must be seen: a window stored minimised comes back in its normal state.
    if (WSt == Qt::WindowMaximized)
        setWindowState(Qt::WindowMaximized);
}

TManualPlacement TWebBrowserWin::Placement() const
{
    // Write is always set and the state is always given, but bounds only for a normal window.
    // Saving a maximised or minimised window therefore keeps the earlier bounds in the file, and
    // full screen is stored as maximised.
    TManualPlacement placement;
    placement.Write = true;
    const Qt::WindowStates state = windowState();
    placement.State = StateNormal;
    if (state & Qt::WindowMinimized)
        placement.State = StateMinimized;
    else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        placement.State = StateMaximized;
    if (placement.State == StateNormal) {
        placement.Left = x();
        placement.Top = y();
        placement.Width = width();
        placement.Height = height();
    }
    return placement;
}

void TWebBrowserWin::SavePlacement()
{
    if (FIniName.isEmpty() || FSection.isEmpty())
        return;
    const TManualPlacement placement = Placement();
    auto ini = TUnicodeIniFile::CreateForWrite(FIniName, false);
    const std::pair<const char*, const std::optional<qint32>*> keys[] = {
        {"Left", &placement.Left}, {"Top", &placement.Top}, {"Width", &placement.Width},
        {"Height", &placement.Height}, {"State", &placement.State}};
    // Only keys that hold a value are written, so unset bounds leave the entries already in the
    // file.
    for (const auto& [key, value] : keys) {
        if (*value)
            ini->WriteInteger(FSection, QLatin1String(key), **value);
    }
    ini->Close();
}

bool TWebBrowserWin::Execute(QWidget* ACaller, const QString& Title, const QString& URL,
                             const QString& Org, bool ShowOk, const QKeySequence& ShCut)
{
    Q_UNUSED(Org);
    FCaller = ACaller;
    const QString address = ManualUrl(URL);
    // An empty shortcut means a modal showing, where OK may be offered and Edit is hidden. With a
    // shortcut the window stays non-modal, and Edit, bound to that same shortcut, brings the
    // caller back.
    const bool modal = ShCut.isEmpty();
    actOk->setVisible(modal && ShowOk);
    actEdit->setVisible(!modal);
    actEdit->setShortcut(ShCut);

    // The same page already showing, compared without case, is not reloaded; the window only comes
    // to the front and keeps its scroll position.
    if (isVisible() && WebBrowser
        && WebBrowser->source().toString().compare(address, Qt::CaseInsensitive) == 0) {
        if (Available)
            BringToFront();
        return false;
    }

    if (!WebBrowser) {
        // The view is stretched to take all the height below the top panel.
        WebBrowser = CreateView();
        if (WebBrowser) {
            layout()->addWidget(WebBrowser);
            static_cast<QVBoxLayout*>(layout())->setStretchFactor(WebBrowser, 1);
            // The viewport receives the page's mouse events, so the filter watches it for the back
            // and forward buttons.
            WebBrowser->viewport()->installEventFilter(this);
            connect(WebBrowser, &QTextBrowser::sourceChanged, this,
                    &TWebBrowserWin::WebBrowserSourceChanged);
            connect(WebBrowser, &QTextBrowser::anchorClicked, this,
                    &TWebBrowserWin::WebBrowserAnchorClicked);
            connect(WebBrowser, &QTextBrowser::historyChanged, this,
                    &TWebBrowserWin::WebBrowserHistoryChanged);
        } else {
            Available = false;
        }
    }
    // Without a view, the message is shown and nothing opens.
    if (!Available) {
        ErrorDialog(this, CenterPos,
                    tr("The integrated web browser is not available on your system\n"
                       "You need to install Internet Explorer Vers. 4 or newer."));
        return false;
    }

    setWindowTitle(Title);
    NavigateTo(address);
    // The page has the keys: arrows scroll it, and Enter is OK where OK is offered.
    WebBrowser->setFocus();
    if (modal) {
        // A modal showing needs the window hidden first: modality is taken when it is shown.
        if (isVisible())
            hide();
        setWindowModality(Qt::ApplicationModal);
        // Returns true only when OK accepted the dialog; Escape and the close button both reject
        // it.
        return exec() == QDialog::Accepted;
    }
    // Modality can only change while the window is hidden, so a window already showing keeps its
    // modality.
    if (!isVisible())
        setWindowModality(Qt::NonModal);
    show();
    BringToFront();
    // A non-modal showing has no result.
    return false;
}

void TWebBrowserWin::NavigateTo(const QString& address)
{
    // Home is the address that Execute or the Home action last opened, not a page reached by a
    // link.
    Home = address;
    edURL->setText(address);
    OpenAddress(QUrl(address));
}

void TWebBrowserWin::OpenAddress(const QUrl& url)
{
    // An empty or malformed address is ignored.
    if (!url.isValid() || url.isEmpty())
        return;
    if (IsExternalScheme(url)) {
        // Web and mail links leave the manual window; a failure is reported, and nothing else
        // changes.
        if (!QDesktopServices::openUrl(url))
            ErrorDialog(this, tr("The address \"%1\" could not be opened.")
                            .arg(url.toDisplayString()));
        return;
    }
    if (!WebBrowser)
        return;
    // Only local pages are shown here; other schemes in a manual's links lead nowhere.
    const QString scheme = url.scheme().toLower();
    // An empty scheme, as in a plain path, passes along with file.
    if (!scheme.isEmpty() && scheme != QLatin1String("file"))
        return;
    WebBrowser->setSource(url);
}

void TWebBrowserWin::BringToFront()
{
    // Only the minimised flag is removed, so a maximised window comes back maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TWebBrowserWin::SizeButtonClick(int width, int height)
{
    // The window leaves the maximised state first so that resize applies. The top panel's height
    // is added so the page area gets the named size: at 96 dpi, 800x600 becomes 800x633.
    setWindowState(Qt::WindowNoState);
    resize(width, height + pnTop->height());
}

void TWebBrowserWin::actReloadExecute()
{
    // Reload needs a page to have been loaded.
    if (WebBrowser && !WebBrowser->source().isEmpty())
        WebBrowser->reload();
}

void TWebBrowserWin::actBackExecute()
{
    if (WebBrowser)
        WebBrowser->backward();
}

void TWebBrowserWin::actHomeExecute()
{
    // Home goes through NavigateTo, so the address box shows the home address again.
    if (WebBrowser && !Home.isEmpty())
        NavigateTo(Home);
}

void TWebBrowserWin::actForwardExecute()
{
    if (WebBrowser)
        WebBrowser->forward();
}

void TWebBrowserWin::actEditExecute()
{
    if (!FCaller)
        return;
    // FCaller is the widget given to Execute; its top-level window is restored from minimised,
    // raised and activated.
    QWidget* caller = FCaller->window();
    if (caller->isMinimized())
        caller->setWindowState(caller->windowState() & ~Qt::WindowMinimized);
    caller->raise();
    caller->activateWindow();
}

void TWebBrowserWin::actOkExecute()
{
    accept();
}

void TWebBrowserWin::actCloseExecute()
{
    close();
}

void TWebBrowserWin::WebBrowserSourceChanged(const QUrl& url)
{
    // Keeps the address box in step with link clicks, Back and Forward.
    edURL->setText(url.toString());
}

void TWebBrowserWin::WebBrowserAnchorClicked(const QUrl& url)
{
    // With openLinks off, every click arrives here; a relative link is resolved against the
    // current page before OpenAddress checks its scheme.
    OpenAddress(url.isRelative() && WebBrowser ? WebBrowser->source().resolved(url) : url);
}

void TWebBrowserWin::WebBrowserHistoryChanged()
{
    // Each action follows the view's history, and both are off while no view exists.
    actBack->setEnabled(WebBrowser && WebBrowser->isBackwardAvailable());
    actForward->setEnabled(WebBrowser && WebBrowser->isForwardAvailable());
}

bool TWebBrowserWin::HandleMouseButton(QEvent* event)
{
    // Only presses count, so a button's release is not taken as a second step.
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::BackButton) {
        actBackExecute();
        return true;
    }
    if (mouse->button() == Qt::ForwardButton) {
        actForwardExecute();
        return true;
    }
    return false;
}

bool TWebBrowserWin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edURL) {
        // Left after a click or a key: back to the end, so that the page's name shows again.
        // Not when only the window lost the focus: the user may come back to go on editing.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                edURL->end(false);
        }
        // ShortcutOverride comes before the key press. Accepting it keeps the window's Return and
        // Enter shortcut, the OK action, from firing, so the press reaches the address box.
        if (event->type() == QEvent::ShortcutOverride
            && IsEnterKey(static_cast<QKeyEvent*>(event))) {
            // Enter in the address box opens the address rather than running OK.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent*>(event))) {
            // The typed text goes through ManualUrl, so a plain file path opens as a page; Enter
            // is consumed even when the box is empty.
            const QString typed = edURL->text().trimmed();
            if (!typed.isEmpty())
                OpenAddress(QUrl(ManualUrl(typed)));
            return true;
        }
    }
    // The address box, the toolbar and the page viewport all have their mouse presses checked
    // here.
    if (HandleMouseButton(event))
        return true;
    return TTranslatedWindow<QDialog>::eventFilter(watched, event);
}

void TWebBrowserWin::mousePressEvent(QMouseEvent* event)
{
    // Presses on the window itself, such as between the top panel's widgets, also go back and
    // forward.
    if (!HandleMouseButton(event))
        TTranslatedWindow<QDialog>::mousePressEvent(event);
}

void TWebBrowserWin::closeEvent(QCloseEvent* event)
{
    // FOrg is emptied on each close.
    FOrg.clear();
    // QDialog ends a showing without a result as rejected.
    TTranslatedWindow<QDialog>::closeEvent(event);
}

void TWebBrowserWin::changeEvent(QEvent* event)
{
    // FOrg is also emptied whenever the window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FOrg.clear();
    TTranslatedWindow<QDialog>::changeEvent(event);
}

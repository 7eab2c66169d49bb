/*
 * A viewer window for text files: a tool bar of optional buttons, a read-only text area, and a
 * status bar with the line number and a message. Execute sets up the window and calls FormShow,
 * which chooses a printer and starts ShowFile. TTextLoader reads the file, and its Loaded signal
 * reaches FileLoaded, which places the caret and finishes or continues the layout of display
 * lines. The line indicator, navigation and printing all count in those display lines. Deleting
 * writes the edited text back in the encoding it was read with, or removes the file.
 */
#include "tools/ShowMemo.h"

#include "dialogs/ListSelectDlg.h"
#include "support/CodePages.h"
#include "support/FileFilter.h"
#include "support/FileIO.h"
#include "support/PathUtils.h"
#include "support/TextEncoding.h"
#include "tools/FontDlg.h"
#include "tools/TextLoader.h"
#include "ui/MsgDialogs.h"
#include "ui/Placement.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Designed sizes of the tool bar, in pixels.
constexpr int ToolBarHeight = 46;
constexpr int ButtonHeight = 41;
// MakeButton fixes both dimensions, so translated captions and icons must fit these widths.
constexpr int CaptionButtonWidth = 101;
constexpr int IconButtonWidth = 36;
constexpr int CloseButtonWidth = 131;
constexpr int DesignedWidth = 845;
constexpr int DesignedHeight = 512;
constexpr int LinePanelWidth = 200;

// A tool button picture drawn from text, so that no image files are needed.
QIcon GlyphIcon(const QString& text, const QColor& colour, bool bold = false)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    // Two-character glyphs such as "§▲" get a smaller pixel size so both fit in the 24-pixel
    // square.
    font.setPixelSize(text.size() > 1 ? 13 : 18);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    // The painter is ended before the pixmap goes into the icon, so the drawing is complete in it.
    painter.end();
    return QIcon(pixmap);
}

// The Print and Search pictures, drawn: a printer with its sheet, a magnifying glass.
QIcon PrinterIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7, 3, 10, 8));
    painter.setBrush(QColor(120, 120, 120));
    painter.drawRoundedRect(QRectF(3, 10, 18, 8), 2, 2);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7, 15, 10, 6));
    painter.end();
    return QIcon(pixmap);
}

QIcon MagnifierIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(14, 14), QPointF(20, 20));
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(200, 225, 255));
    painter.drawEllipse(QPointF(10, 10), 6, 6);
    painter.end();
    return QIcon(pixmap);
}

QPushButton* MakeButton(QWidget* parent, const char* name, int width)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, ButtonHeight);
    // Tab focus only, so a click leaves the focus in the text; not auto-default, so Enter presses
    // no tool button.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(false);
    return button;
}

// Shows the wait cursor for the object's lifetime; not copyable, so each override is restored
// exactly once.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

TShowTextDialog::TShowTextDialog(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("ShowTextDialog"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(false);

    pnToolBar = new QWidget(this);
    pnToolBar->setObjectName(QStringLiteral("pnToolBar"));
    pnToolBar->setFixedHeight(ToolBarHeight);
    btOpen = MakeButton(pnToolBar, "btOpen", CaptionButtonWidth);
    btUpdate = MakeButton(pnToolBar, "btUpdate", IconButtonWidth);
    btFont = MakeButton(pnToolBar, "btFont", IconButtonWidth);
    btCodePage = MakeButton(pnToolBar, "btCodePage", IconButtonWidth);
    btPrint = MakeButton(pnToolBar, "btPrint", CaptionButtonWidth);
    btDelete = MakeButton(pnToolBar, "btDelete", CaptionButtonWidth);
    btSearch = MakeButton(pnToolBar, "btSearch", CaptionButtonWidth);
    btPrevSection = MakeButton(pnToolBar, "btPrevSection", IconButtonWidth);
    btNextSection = MakeButton(pnToolBar, "btNextSection", IconButtonWidth);
    btPrevError = MakeButton(pnToolBar, "btPrevError", IconButtonWidth);
    btNextError = MakeButton(pnToolBar, "btNextError", IconButtonWidth);
    btClose = MakeButton(pnToolBar, "btClose", CloseButtonWidth);

    btOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btUpdate->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btFont->setIcon(GlyphIcon(QStringLiteral("A"), Qt::black, true));
    btCodePage->setIcon(GlyphIcon(QStringLiteral("ÄÇ"), QColor(0, 0, 160)));
    btPrint->setIcon(PrinterIcon());
    btDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btSearch->setIcon(MagnifierIcon());
    btPrevSection->setIcon(GlyphIcon(QStringLiteral("§▲"), QColor(0, 0, 160)));
    btNextSection->setIcon(GlyphIcon(QStringLiteral("§▼"), QColor(0, 0, 160)));
    btPrevError->setIcon(GlyphIcon(QStringLiteral("!▲"), QColor(176, 0, 0), true));
    btNextError->setIcon(GlyphIcon(QStringLiteral("!▼"), QColor(176, 0, 0), true));
    btClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* bar = new QHBoxLayout(pnToolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(0);
    for (QPushButton* button : {btOpen, btUpdate, btFont, btCodePage, btPrint, btDelete, btSearch,
                                btPrevSection, btNextSection, btPrevError, btNextError})
        bar->addWidget(button);
    // The stretch pushes Close to the right end, apart from the other buttons.
    bar->addStretch(1);
    bar->addWidget(btClose);

    memText = new QPlainTextEdit(this);
    memText->setObjectName(QStringLiteral("memText"));
    memText->setReadOnly(true);
    // Keyboard users still move a caret through the text and select with Shift.
    memText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap at the window width, and a word longer than a line is broken anywhere.
    memText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memText->setUndoRedoEnabled(false);
    // DOS texts draw tables with box-drawing characters: the font must have them, or the
    // fallback glyphs of another width break every frame ("Courier New" is Nimbus Mono on
    // Linux, which has none).
    QFont textFont(QStringLiteral("Courier New"), 8);
    textFont.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                          QStringLiteral("Courier New")});
    textFont.setStyleHint(QFont::TypeWriter);
    textFont.setFixedPitch(true);
    memText->setFont(textFont);
    // The selection stays visible when the text area loses the focus.
    QPalette palette = memText->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    memText->setPalette(palette);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(true);
    lbLine = new QLabel(status);
    lbLine->setObjectName(QStringLiteral("lbLine"));
    lbLine->setFixedWidth(LinePanelWidth);
    lbMessage = new QLabel(status);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    status->addWidget(lbLine);
    status->addWidget(lbMessage, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnToolBar);
    layout->addWidget(memText, 1);
    layout->addWidget(status);

    FFindDialog = new TFindDialog(this);
    FListSelectDialog = new TListSelectDialog(this);
    // A choice in the code page list reloads the shown file in that page.
    FListSelectDialog->SetOnSelect([this](int value) { CodePageSelected(value); });
    FLoader = new TTextLoader(memText);
    connect(FLoader, &TTextLoader::Loaded, this, &TShowTextDialog::FileLoaded);
    connect(FLoader, &TTextLoader::LayoutFinished, this, &TShowTextDialog::UpdateLineIndicator);
    // The connection made further below covers only the first document; each replacement document
    // is connected here so the indicator keeps following edits.
    connect(FLoader, &TTextLoader::DocumentReplaced, this, [this](QTextDocument* document) {
        connect(document, &QTextDocument::contentsChanged, this,
                &TShowTextDialog::UpdateLineIndicator);
    });

    // Turns a member command into a parameterless slot that runs through RunGuarded with this
    // window, used for every tool bar click.
    const auto guard = [this](void (TShowTextDialog::*command)()) {
        return [this, command] { RunGuarded(this, [this, command] { (this->*command)(); }); };
    };
    connect(btOpen, &QPushButton::clicked, this, guard(&TShowTextDialog::btOpenClick));
    connect(btUpdate, &QPushButton::clicked, this, guard(&TShowTextDialog::btUpdateClick));
    connect(btFont, &QPushButton::clicked, this, guard(&TShowTextDialog::btFontClick));
    connect(btCodePage, &QPushButton::clicked, this, guard(&TShowTextDialog::btCodePageClick));
    connect(btPrint, &QPushButton::clicked, this, guard(&TShowTextDialog::btPrintClick));
    connect(btDelete, &QPushButton::clicked, this, guard(&TShowTextDialog::btDeleteClick));
    connect(btSearch, &QPushButton::clicked, this, guard(&TShowTextDialog::btSearchClick));
    connect(btPrevSection, &QPushButton::clicked, this,
            guard(&TShowTextDialog::btPrevSectionClick));
    connect(btNextSection, &QPushButton::clicked, this,
            guard(&TShowTextDialog::btNextSectionClick));
    connect(btPrevError, &QPushButton::clicked, this, guard(&TShowTextDialog::btPrevErrorClick));
    connect(btNextError, &QPushButton::clicked, this, guard(&TShowTextDialog::btNextErrorClick));
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FFindDialog, &TFindDialog::FindNext, this,
            [this] { RunGuarded(this, [this] { FindAgain(false); }); });

    connect(memText, &QPlainTextEdit::cursorPositionChanged, this,
            &TShowTextDialog::UpdateLineIndicator);
    connect(memText, &QPlainTextEdit::selectionChanged, this,
            &TShowTextDialog::UpdateLineIndicator);
    connect(memText->document(), &QTextDocument::contentsChanged, this,
            &TShowTextDialog::UpdateLineIndicator);

    // The window's keys come first, whichever of its controls has the focus.
    installEventFilter(this);
    // The window, the text and every tool bar button are filtered; eventFilter uses FHandledKey so
    // that a key passed on from a child to the window is handled once.
    memText->installEventFilter(this);
    for (QPushButton* button : pnToolBar->findChildren<QPushButton*>())
        button->installEventFilter(this);

    // Every optional button starts hidden until Execute names the buttons to show.
    BuildToolBar({});
    UpdateCommands();
    resize(DesignedWidth, DesignedHeight);
    retranslateUi();
}

TShowTextDialog::~TShowTextDialog() = default;

QString TShowTextDialog::PdfPrinterName()
{
    return QStringLiteral("PDF");
}

void TShowTextDialog::retranslateUi()
{
    btOpen->setText(tr("&Open"));
    btUpdate->setToolTip(tr("Update"));
    btFont->setToolTip(tr("Select font"));
    btCodePage->setToolTip(tr("Select codepage"));
    btPrint->setText(tr("&Print"));
    btDelete->setText(tr("&Delete"));
    btSearch->setText(tr("&Search"));
    btClose->setText(tr("Close"));
    // The caller's hints win; without them the buttons still say what they do.
    btPrevSection->setToolTip(FPrevCap1.isEmpty() ? tr("Go to previous section") : FPrevCap1);
    btNextSection->setToolTip(FNextCap1.isEmpty() ? tr("Go to next section") : FNextCap1);
    btPrevError->setToolTip(FPrevCap2.isEmpty() ? tr("Go to previous error") : FPrevCap2);
    btNextError->setToolTip(FNextCap2.isEmpty() ? tr("Go to next error") : FNextCap2);
    // The code pages are named, and sorted, in the new language.
    if (!FCodePageList.isEmpty())
        GetCodePageList(FCodePageList, tr("Automatic"));
    // The stored message kind is shown again, so its text follows the new language.
    ShowMessage(FMessage);
    UpdateLineIndicator();
}

// --- Execute and showing ---

void TShowTextDialog::Execute(const QString& Title, const QString& TextDatei,
                              const QString& PrevCap1, const QString& NextCap1,
                              const QString& SrchText1, const QString& PrevCap2,
                              const QString& NextCap2, const QString& SrchText2,
                              const QString& Filter, const QPoint& APos, int Line,
                              TShowDlgType DlgType, TShowDlgButtons Buttons, int CodePage)
{
    // A call while the window is shown only switches to the new file, if it exists, and brings the
    // window forward. Buttons, hints, code page and modality stay as the first call set them.
    if (isVisible()) {
        if (FileExists(TextDatei)) {
            FTitle = Title;
            RunGuarded(this, [&] { OpenFile(TextDatei); });
        }
        raise();
        activateWindow();
        return;
    }
    PlaceForm(this, APos);
    FTitle = Title;
    FFilter = Filter;
    FLPos = Line;
    // Hints and markers are taken only for the requested button groups; the others keep earlier
    // values.
    if (Buttons.testFlag(sbSection)) {
        FPrevCap1 = PrevCap1;
        FNextCap1 = NextCap1;
        FSectText = SrchText1;
    }
    if (Buttons.testFlag(sbError)) {
        FPrevCap2 = PrevCap2;
        FNextCap2 = NextCap2;
        FErrText = SrchText2;
    }
    BuildToolBar(Buttons);
    retranslateUi();
    if (Buttons.testFlag(sbCodepage) && FCodePageList.isEmpty())
        GetCodePageList(FCodePageList, tr("Automatic"));
    // A page picked from the list, making FCodePage nonzero, outlives later calls; the caller's
    // page applies only while none is set.
    if (FCodePage == 0)
        FCodePage = CodePage;
    FDlgType = DlgType;

    // A missing file leaves the window set up but hidden, with only the error shown.
    if (!FileExists(TextDatei)) {
        ErrorDialog(this, CenterPos, tr("File: ") + tr("\"%1\" not found!").arg(TextDatei));
        return;
    }
    TextName = TextDatei;
    FFindDialog->SetDown(true);
    setModal(DlgType == TShowDlgType::stModal);
    // The width kept in hideEvent is restored; the height stays as it is.
    resize(LWidth, height());
    AdjustFormPosition(this);
    show();
    FormShow();
    // A modal viewer is shown and loaded first, then exec() blocks until it closes; exec is
    // skipped if the window was closed meanwhile.
    if (DlgType == TShowDlgType::stModal && isVisible())
        exec();
}

void TShowTextDialog::BuildToolBar(TShowDlgButtons buttons)
{
    // Open and Update share the sbOpen flag, and each pair of navigation buttons shares one flag.
    btOpen->setVisible(buttons.testFlag(sbOpen));
    btUpdate->setVisible(buttons.testFlag(sbOpen));
    btFont->setVisible(buttons.testFlag(sbFont));
    btCodePage->setVisible(buttons.testFlag(sbCodepage));
    btPrint->setVisible(buttons.testFlag(sbPrint));
    btDelete->setVisible(buttons.testFlag(sbErase));
    btSearch->setVisible(buttons.testFlag(sbSearch));
    btPrevSection->setVisible(buttons.testFlag(sbSection));
    btNextSection->setVisible(buttons.testFlag(sbSection));
    btPrevError->setVisible(buttons.testFlag(sbError));
    btNextError->setVisible(buttons.testFlag(sbError));
}

void TShowTextDialog::FormShow()
{
    FListSelectDialog->SetSorted(false);
    // The code page list keeps the order GetCodePageList gave it and is at least a quarter as wide
    // as the viewer.
    FListSelectDialog->SetMinWidth(width() / 4);
    // Chosen before ShowFile, whose PDF name proposal depends on the printer's output format.
    ChoosePrinter();
    // Laying out the controls now gives the text area its width before the text is wrapped.
    if (layout())
        layout()->activate();
    RunGuarded(this, [this] { ShowFile(TextName); });
    raise();
    activateWindow();
}

void TShowTextDialog::hideEvent(QHideEvent* event)
{
    // Only hides the program asks for; a spontaneous one, such as a minimize by the window system,
    // keeps the text.
    if (!event->spontaneous()) {
        LWidth = width();
        // A closed viewer keeps no text: a load stops, the document goes.
        FLoader->Cancel();
        FLoader->Release();
        FShownFile.clear();
        ShowMessage(TNavMessage::nmNone);
        UpdateCommands();
    }
    QDialog::hideEvent(event);
}

void TShowTextDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        memText->setFocus();
    TTranslatedWindow<QDialog>::changeEvent(event);
}

// --- Loading ---

void TShowTextDialog::OpenFile(const QString& name)
{
    // A newly opened file resets the search direction to downward.
    FFindDialog->SetDown(true);
    ShowFile(name);
}

void TShowTextDialog::ShowFile(const QString& name)
{
    TextName = name;
    // Printing without a printer proposes a PDF file of this manual's name; a name the user
    // chose holds while the same manual is shown.
    if (FPrinter && FPrinter->outputFormat() == QPrinter::PdfFormat && FPdfProposedFor != name) {
        FPrinter->setOutputFileName(ProposedPdfName());
        FPdfProposedFor = name;
    }
    // Cleared until the load succeeds, which keeps Delete disabled and stops write-back to a
    // half-read file.
    FShownFile.clear();
    UpdateCaption();
    UpdateCommands();
    ShowMessage(TNavMessage::nmLoading);
    // The result arrives through the loader's Loaded signal in FileLoaded.
    FLoader->Load(name, FCodePage);
}

bool TShowTextDialog::Loading() const
{
    return FLoader->Loading();
}

void TShowTextDialog::FileLoaded(const TLoadOutcome& outcome)
{
    ShowMessage(TNavMessage::nmNone);
    // A load that did not succeed shows an error line in place of the text; only lsFailed also
    // opens a dialog.
    if (outcome.Status != TLoadOutcome::lsLoaded) {
        FLoader->SetText(QStringLiteral("*** ") +
                         tr("Error loading file: \"%1\"").arg(outcome.FileName));
        UpdateLineIndicator();
        UpdateCommands();
        if (outcome.Status == TLoadOutcome::lsFailed)
            ErrorDialog(this, outcome.Error);
        return;
    }
    // Set only here, so Delete and write-back apply only to a loaded file; FFormat records the
    // encoding for writing back.
    FShownFile = outcome.FileName;
    FFormat = outcome.Format;
    FLoader->StartLayout();
    // A short document is laid out at once so the line position below is exact; longer ones go on
    // laying out in the loader.
    if (memText->document()->characterCount() <= TTextLoader::SyncLayoutChars)
        FinishLayout();

    // The caret goes to line LPos when the text has more lines than that, else to the end.
    QTextBlock block;
    int lineInBlock = 0;
    bool toLine = false;
    if (FLPos > 0 && FLoader->LocateLine(FLPos, block, lineInBlock))
        toLine = !(!block.next().isValid() && block.length() <= 1);
    if (toLine && FLoader->LocateLine(FLPos - 1, block, lineInBlock)) {
        SetCaret(block.position() + block.layout()->lineAt(lineInBlock).textStart(), true);
    } else {
        // characterCount includes the final paragraph separator, so one less is the last valid
        // position; the scroll bar is then set to its maximum so the end is in view.
        SetCaret(memText->document()->characterCount() - 1, true);
        memText->verticalScrollBar()->setValue(memText->verticalScrollBar()->maximum());
    }
    UpdateLineIndicator();
    UpdateCommands();
    if (outcome.PageRefused) {
        // The page actually used replaces the requested one, so the list marks it next time.
        FCodePage = outcome.CodePage;
        ErrorDialog(this, BottomRightPos(btCodePage),
                    tr("Invalid code page - the system default is used!"));
    }
}

void TShowTextDialog::UpdateCaption()
{
    setWindowTitle(FTitle + QStringLiteral(" [") + TextName + QStringLiteral("]"));
}

void TShowTextDialog::UpdateCommands()
{
    btDelete->setEnabled(!FShownFile.isEmpty());
}

void TShowTextDialog::btOpenClick()
{
    QFileDialog dialog(this, FTitle);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog starts in the shown file's folder; an empty filter list leaves its default
    // filter.
    if (!TextName.isEmpty())
        dialog.setDirectory(QFileInfo(TextName).absolutePath());
    const QStringList filters = QtNameFilters(FFilter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenFile(dialog.selectedFiles().constFirst());
}

void TShowTextDialog::btUpdateClick()
{
    ShowFile(TextName);
}

void TShowTextDialog::btCodePageClick()
{
    int index = -1;
    for (qsizetype i = 0; i < FCodePageList.size(); ++i) {
        // Compared on the low 16 bits only, ignoring any higher bits on either side; index stays
        // -1 when no entry matches.
        if ((FCodePageList.at(i).CodePage & 0xFFFF) == (FCodePage & 0xFFFF)) {
            index = int(i);
            break;
        }
    }
    FListSelectDialog->Assign(FCodePageList, index);
    FListSelectDialog->ShowList(BottomLeftPos(btCodePage, QPoint(0, 2)), memText->height());
}

void TShowTextDialog::CodePageSelected(int codePage)
{
    // The page applies to this and every later load until another is chosen.
    FCodePage = codePage;
    RunGuarded(this, [this] { ShowFile(TextName); });
}

// --- Lines ---

void TShowTextDialog::FinishLayout()
{
    FLoader->FinishLayout();
}

bool TShowTextDialog::LayoutPending() const
{
    return FLoader->LayoutPending();
}

int TShowTextDialog::DisplayLineCount()
{
    return FLoader->DisplayLineCount();
}

int TShowTextDialog::LineOfPosition(int position)
{
    return FLoader->LineOfPosition(position);
}

QStringList TShowTextDialog::DisplayLines(int first, int last)
{
    return FLoader->DisplayLines(first, last);
}

QString TShowTextDialog::LineIndicator() const
{
    return lbLine->text();
}

QString TShowTextDialog::MessageText() const
{
    return lbMessage->text();
}

void TShowTextDialog::UpdateLineIndicator()
{
    // selectionStart gives the first line of a selection whichever way it was made; 1 is added
    // because LineOfPosition counts from 0.
    const int line = LineOfPosition(memText->textCursor().selectionStart()) + 1;
    lbLine->setText(tr(" Line: %1 of %2").arg(line).arg(DisplayLineCount()));
}

void TShowTextDialog::ShowMessage(TNavMessage message)
{
    // The kind is kept so that retranslateUi can show it again in a new language.
    FMessage = message;
    switch (message) {
    case TNavMessage::nmNone:
        lbMessage->clear();
        break;
    case TNavMessage::nmNoSections:
        lbMessage->setText(tr("No further sections!"));
        break;
    case TNavMessage::nmNoErrors:
        lbMessage->setText(tr("No further errors!"));
        break;
    case TNavMessage::nmLoading:
        lbMessage->setText(tr("Loading..."));
        break;
    }
}

void TShowTextDialog::SetCaret(int position, bool scroll)
{
    QScrollBar* vertical = memText->verticalScrollBar();
    QScrollBar* horizontal = memText->horizontalScrollBar();
    // The scroll positions are saved because setTextCursor may scroll; with scroll false they are
    // put back, so only the caret moves.
    const int top = vertical->value();
    const int left = horizontal->value();
    QTextCursor cursor(memText->document());
    // Clamped to 0 through characterCount minus one, the range of valid cursor positions.
    cursor.setPosition(std::clamp(position, 0, memText->document()->characterCount() - 1));
    memText->setTextCursor(cursor);
    if (scroll) {
        memText->ensureCursorVisible();
    } else {
        vertical->setValue(top);
        horizontal->setValue(left);
    }
}

// --- Keys ---

bool TShowTextDialog::HandleKey(QKeyEvent* event)
{
    // The keypad flag is dropped, so only the other modifiers decide. Ctrl+F matches with any
    // other modifiers held too.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F && modifiers.testFlag(Qt::ControlModifier)) {
        RunGuarded(this, [this] { btSearchClick(); });
        return true;
    }
    // F3 alone repeats the search in the dialog's direction; any combination with Shift searches
    // the other way.
    if (event->key() == Qt::Key_F3 && modifiers == Qt::NoModifier) {
        RunGuarded(this, [this] { FindAgain(false); });
        return true;
    }
    if (event->key() == Qt::Key_F3 && modifiers.testFlag(Qt::ShiftModifier)) {
        RunGuarded(this, [this] { FindAgain(true); });
        return true;
    }
    return false;
}

bool TShowTextDialog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key the focused control ignores travels on to the window: handle it once.
        auto* key = static_cast<QKeyEvent*>(event);
        // A press reaches the focused child's filter first, which records it in FHandledKey. If
        // the child ignores it, the same event reaches the window's filter, which recognises it
        // and skips it. A press with the window itself focused arrives only here and is handled.
        if (watched == this) {
            const bool seen = FHandledKey == event;
            FHandledKey = nullptr;
            if (seen)
                break;
        } else {
            FHandledKey = event;
        }
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Escape with no modifiers closes the viewer from any control.
            FHandledKey = nullptr;
            reject();
            return true;
        }
        HandleKey(key);
        break;
    }
    case QEvent::KeyRelease:
        // Any release ends the tracking of the last press.
        FHandledKey = nullptr;
        if (watched == memText) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Delete with a selection acts on release, not press, and not on repeats, so holding
            // the key asks only once.
            if (key->key() == Qt::Key_Delete && !key->isAutoRepeat() &&
                memText->textCursor().hasSelection())
                RunGuarded(this, [this] { DeleteSelectedText(); });
            UpdateLineIndicator();
        }
        break;
    default:
        break;
    }
    return TTranslatedWindow<QDialog>::eventFilter(watched, event);
}

void TShowTextDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc is handled in the event filter; QDialog's own handling would close a second time.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// --- Searching and navigation ---

bool TShowTextDialog::SearchText(bool ScrollMore, const QString& Text, bool Reverse,
                                 TFindOptions Options)
{
    QTextDocument* document = memText->document();
    // An empty pattern or an empty text never matches.
    if (Text.isEmpty() || document->isEmpty())
        return false;
    // Reverse flips the dialog's direction: downward with Reverse searches up, and upward with
    // Reverse searches down.
    const bool down = Options.testFlag(frDown) != Reverse;
    QTextDocument::FindFlags flags;
    if (Options.testFlag(frMatchCase))
        flags |= QTextDocument::FindCaseSensitively;
    if (Options.testFlag(frWholeWord))
        flags |= QTextDocument::FindWholeWords;
    const QTextCursor current = memText->textCursor();
    QTextCursor found;
    if (down) {
        // Downward starts at the selection's end, so the current match is not found again.
        found = document->find(Text, current.selectionEnd(), flags);
    } else {
        // Upward the match must end before the selection starts; the document's backward
        // search finds matches that start before the given position.
        const int from = current.selectionStart() - int(Text.size()) + 1;
        // Example: selection at 20 and a 3-character pattern give from 18; a match must start at
        // 17 or before and so ends by 20. When from is 0 or less, nothing is searched.
        if (from > 0)
            found = document->find(Text, from, flags | QTextDocument::FindBackward);
    }
    if (found.isNull())
        return false;
    memText->setTextCursor(found);
    memText->ensureCursorVisible();
    if (ScrollMore) {
        QScrollBar* vertical = memText->verticalScrollBar();
        // ScrollMore, used by navigation, moves the view 2 further when the scroll value is still
        // below the match's display line.
        if (vertical->value() < LineOfPosition(found.selectionStart()))
            vertical->setValue(vertical->value() + 2);
    }
    return true;
}

void TShowTextDialog::FindAgain(bool Reverse)
{
    const QString text = FFindDialog->FindText();
    // Uses the dialog's text and options as they are now, so F3 works after the dialog is closed.
    if (SearchText(false, text, Reverse, FFindDialog->Options()))
        UpdateLineIndicator();
    else
        InfoDialog(this, QString(), tr("\"%1\" not found!").arg(text));
}

void TShowTextDialog::btSearchClick()
{
    // Anchored at the Search button when the tool bar shows it, otherwise at the text area.
    QWidget* anchor = btSearch->isVisible() ? static_cast<QWidget*>(btSearch) : memText;
    FFindDialog->Open(TopRightPos(anchor));
}

void TShowTextDialog::Navigate(const QString& marker, bool next, bool section)
{
    // The marker goes into the find dialog, so F3 continues with it, and the direction is set to
    // match.
    FFindDialog->SetFindText(marker);
    FFindDialog->SetDown(next);
    // Reverse is false because SetDown has set the direction; next also asks for the extra scroll.
    if (SearchText(next, marker, false, FFindDialog->Options())) {
        ShowMessage(TNavMessage::nmNone);
    } else {
        const int end = memText->document()->characterCount() - 1;
        // Without a further marker the caret goes to the start upward or the end downward; only
        // sections scroll to the end, while errors keep the view.
        if (!next)
            SetCaret(0, false);
        else
            SetCaret(end, section);
        ShowMessage(section ? TNavMessage::nmNoSections : TNavMessage::nmNoErrors);
    }
    UpdateLineIndicator();
}

void TShowTextDialog::btPrevSectionClick()
{
    Navigate(FSectText, false, true);
}

void TShowTextDialog::btNextSectionClick()
{
    Navigate(FSectText, true, true);
}

void TShowTextDialog::btPrevErrorClick()
{
    Navigate(FErrText, false, false);
}

void TShowTextDialog::btNextErrorClick()
{
    Navigate(FErrText, true, false);
}

// --- Deleting ---

QPoint TShowTextDialog::DeleteQuestionPos() const
{
    return frameGeometry().topLeft() + QPoint(200, 100);
}

void TShowTextDialog::btDeleteClick()
{
    if (FShownFile.isEmpty())
        return;
    // With a selection only that text is cut from the file; otherwise the whole file is removed
    // after asking.
    if (memText->textCursor().hasSelection())
        DeleteSelectedText();
    else
        EraseFile();
}

void TShowTextDialog::DeleteSelectedText()
{
    // Only the text of a file that was read whole can be written back over it.
    if (FShownFile.isEmpty())
        return;
    if (!ConfirmDialog(this, DeleteQuestionPos(), tr("Delete selected text?")))
        return;
    QTextCursor cursor = memText->textCursor();
    // The raw text keeps no-break spaces, which toPlainText() would turn into blanks.
    QString text = memText->document()->toRawText();
    // Raw text positions match cursor positions one to one, block separators included, so the
    // selection's bounds apply directly.
    text.remove(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    // In the encoding the file was read with, so that the program it belongs to can still
    // read it; a character that encoding cannot hold stops the write before it starts.
    TEncodeLoss loss;
    const QByteArray bytes = EncodeViewerText(text, FFormat, loss);
    if (loss.Count > 0) {
        // The page is named if CodePageName knows it, otherwise given by its number.
        const QString page = CodePageName(FFormat.CodePage);
        ErrorDialog(this, tr("The file was not changed: code page %1 cannot hold some characters "
                       "of the text (%2 in all: %3).")
                        .arg(page.isEmpty() ? QString::number(FFormat.CodePage) : page)
                        .arg(loss.Count)
                        .arg(loss.Sample));
        return;
    }
    // Written whole or not at all: a failed write keeps the file and the text as they were.
    WriteFileAtomic(FShownFile, bytes, tr("Cannot write file \"%1\". %2"));
    cursor.removeSelectedText();
    memText->setTextCursor(cursor);
    UpdateLineIndicator();
}

void TShowTextDialog::EraseFile()
{
    if (ConfirmDialog(this, DeleteQuestionPos(), tr("Delete file \"%1\"?").arg(FShownFile))) {
        QFile::remove(FShownFile);
        // The document is released so the removed text is no longer shown, and clearing FShownFile
        // disables Delete.
        FLoader->Release();
        FShownFile.clear();
        UpdateCommands();
        UpdateLineIndicator();
    }
    // A modal viewer closes after the question whatever the answer; a non-modal one stays open and
    // only records Rejected.
    if (FDlgType == TShowDlgType::stModal && isVisible())
        reject();
    else
        setResult(QDialog::Rejected);
}

// --- Font ---

void TShowTextDialog::btFontClick()
{
    TFontSelectDialog dialog(this);
    dialog.SetCurrentFont(memText->font());
    if (dialog.exec() != QDialog::Accepted)
        return;
    memText->setFont(dialog.SelectedFont());
    // A new font changes the width of lines, so the display lines are laid out again before the
    // indicator is updated.
    FLoader->StartLayout();
    UpdateLineIndicator();
}

// --- Printing ---

void TShowTextDialog::ChoosePrinter()
{
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        // Without a printer, a PDF file is what printing makes.
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        PrinterSettings.PrtName = PdfPrinterName();
    } else {
        // Order: the saved printer name, then the system default, then the first listed printer.
        QPrinterInfo info = QPrinterInfo::printerInfo(PrinterSettings.PrtName);
        if (info.isNull())
            info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            info = QPrinterInfo::printerInfo(printers.constFirst());
        FPrinter->setOutputFormat(QPrinter::NativeFormat);
        FPrinter->setPrinterName(info.printerName());
        // An invalid printer leaves the name empty, which disables Print.
        PrinterSettings.PrtName = FPrinter->isValid() ? FPrinter->printerName() : QString();
    }
    btPrint->setEnabled(!PrinterSettings.PrtName.isEmpty());
}

void TShowTextDialog::btPrintClick()
{
    // FPrinting blocks a second print while one runs.
    if (FPrinting)
        return;
    bool selectedOnly = false;
    if (memText->textCursor().hasSelection())
        selectedOnly = ConfirmDialog(this, tr("Print selected lines?"));
    PrintLines(true, selectedOnly);
    memText->setFocus();
}

QString TShowTextDialog::ProposedPdfName() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder, or home when there is none or it does not exist. Example:
    // "guide.en.txt" gives "guide.en.pdf" there.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return AddPath(AddTrailingDelimiter(QDir::toNativeSeparators(folder)),
                   QFileInfo(TextName).completeBaseName() + QStringLiteral(".pdf"));
}

void TShowTextDialog::PrintLines(bool AskPrinter, bool SelectedOnly)
{
    if (FPrinting)
        return;
    if (!FPrinter)
        ChoosePrinter();
    QPrinter& printer = *FPrinter;
    // Only a missing PDF name is filled; one set by ShowFile or by the user stays.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        printer.setOutputFileName(ProposedPdfName());
    printer.setDocName(windowTitle());
    printer.setPageOrientation(PrinterSettings.Orientation == TPrintOrientation::poLandscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    // Without AskPrinter the current settings print at once.
    if (AskPrinter) {
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        if (dialog.exec() != QDialog::Accepted)
            return;
        // What the user chose there is what gets printed, and what the next print offers.
        PrinterSettings.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                                          ? TPrintOrientation::poLandscape
                                          : TPrintOrientation::poPortrait;
    }
    FPrinting = true;
    // The guard resets FPrinting on every way out of this function, including an exception while
    // printing.
    const auto done = qScopeGuard([this] { FPrinting = false; });
    TWaitCursor wait;

    printer.setDocName(windowTitle());
    PrintTextOnPrinter(printer, PrintedLines(SelectedOnly), PrinterSettings, FTitle, TextName);
}

void TShowTextDialog::PrintLinesTo(TPrintCanvas& canvas, int pageWidth, int pageHeight,
                                   bool SelectedOnly)
{
    // The same lines as PrintLines, drawn on a given canvas and page size instead of a printer.
    PrintTextRows(canvas, PrintedLines(SelectedOnly), PrinterSettings, pageWidth, pageHeight,
                  FTitle, TextName);
}

QStringList TShowTextDialog::PrintedLines(bool SelectedOnly)
{
    // The layout is completed first so the line count and line positions cover the whole text.
    FinishLayout();
    int first = 0;
    int last = DisplayLineCount() - 1;
    // The empty line after a final line break is no line of the text.
    const QTextBlock lastBlock = memText->document()->lastBlock();
    if (lastBlock.length() <= 1)
        --last;
    if (SelectedOnly) {
        const QTextCursor cursor = memText->textCursor();
        // A selection prints whole lines, from the one holding its start to the one holding its
        // end.
        first = LineOfPosition(cursor.selectionStart());
        last = LineOfPosition(cursor.selectionEnd());
    }
    return DisplayLines(first, last);
}

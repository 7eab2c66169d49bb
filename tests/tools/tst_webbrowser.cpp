// The HTML manual window: how paths become addresses, navigation through real pages (links,
// anchors, history by keys and mouse buttons, home, reload, the address box), which links leave
// for the desktop, modal and non-modal showing, the size buttons, the placement stored in the
// catalogue file, the message when no view can be made, and the German texts.
#include "support/IniDocument.h"
#include "support/LangUtils.h"
#include "tools/WebBrowser.h"
#include "ModalHelper.h"
#include "WindowTests.h"
#include "TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

using TestEnv::ReadFile;
using TestEnv::TNextModal;
using TestEnv::WriteFile;

using TestEnv::SaveShot;

namespace {

const QString BuildData = QStringLiteral(TARVIK_BUILD_DATA_DIR);

// Receives the addresses the window hands to the desktop.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    // The slot must be named "open", because initTestCase registers it under that name with
    // QDesktopServices::setUrlHandler, which calls it with each address it is asked to open.
    void open(const QUrl& url) { Urls << url; }
};

// A window whose view cannot be made.
class TViewlessBrowserWin : public TWebBrowserWin {
public:
    // Counts calls to CreateView, so unavailableView can check that a failed view is not
    // remembered and each showing tries again.
    int Attempts = 0;

protected:
    // Returning null is how this window stands for a system where no view can be made; the message
    // box tests rely on Execute treating it that way.
    QTextBrowser* CreateView() override
    {
        ++Attempts;
        return nullptr;
    }
};

// Finds a window command by its object name and returns null if it is missing; callers dereference
// the result at once, so a renamed action fails the test with a crash rather than a comparison.
QAction* Action(const QWidget& window, const char* name)
{
    return window.findChild<QAction*>(QLatin1String(name));
}

QLineEdit* AddressBox(const QWidget& window)
{
    return window.findChild<QLineEdit*>(QStringLiteral("edURL"));
}

// Where the link with this target is drawn, in the view's viewport.
QPoint LinkPos(QTextBrowser* view, const QString& href)
{
    // Walks every block and every fragment in document order, so the first fragment whose anchor
    // target equals href is the one used.
    QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(document);
            // Aims at the middle of the fragment rather than its first character, so the click is
            // not at the link's edge; a fragment at position 10 with length 11 gives position 15.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            return view->cursorRect(cursor).center();
        }
    }
    // The (-1,-1) result stands for "no such link"; ClickLink looks only at its negative x.
    return {-1, -1};
}

// Clicks a link as the user does.
bool ClickLink(QTextBrowser* view, const QString& href)
{
    const QPoint pos = LinkPos(view, href);
    // Returning false lets the caller's QVERIFY fail cleanly instead of clicking at an invalid
    // point.
    if (pos.x() < 0)
        return false;
    // Sent to the viewport because QTextBrowser, as a scroll area, takes its mouse events there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pos);
    return true;
}

// The part of the address box's text that is drawn: the box scrolls its text when painted.
QString VisibleText(QLineEdit* box)
{
    // Painting the box first makes it settle its scroll offset for the current text and focus;
    // cursorPositionAt below would otherwise report positions for a stale offset.
    box->grab();
    const QRect inside = box->contentsRect();
    const int y = inside.center().y();
    // Probes two pixels inside the left and right edges at mid height; the characters between the
    // two cursor positions are the ones drawn. For a 120-character text scrolled to its end with
    // 40 characters showing, first is 80, last is 120, and mid(80, 40) is the tail.
    const int first = box->cursorPositionAt(QPoint(inside.left() + 2, y));
    const int last = box->cursorPositionAt(QPoint(inside.right() - 2, y));
    return box->text().mid(first, last - first);
}

// The form in which the address box is expected to show a local page, used as the reference in the
// comparisons.
QString FileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

// Each private slot is a test case; QtTest calls initTestCase once before all of them and init and
// cleanup around each one.
class TestWebBrowser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Each _data function fills the table its same-named test runs on, once per row.
    void manualUrl_data();
    void manualUrl();
    void opensPathsWithAwkwardNames();
    void navigatesLinksAnchorsAndHistory();
    void externalLinksGoToTheDesktop();
    void addressBoxHomeAndReload();
    void addressShowsThePageName();
    void pageEncodingsAndErrors();
    void nonModalShowingAndEdit();
    void modalShowing();
    void sizeButtons();
    void storedPlacement_data();
    void storedPlacement();
    void maximisedComesBackMaximised();
    void placementWriteError();
    void unavailableView();
    void germanTexts();

private:
    // Writes the page into this test's temporary folder and returns an empty path if the write
    // fails, so callers can verify success with isEmpty.
    QString Page(const QString& name, const QByteArray& html)
    {
        const QString path = FDir->filePath(name);
        return WriteFile(path, html) ? path : QString();
    }

    // Checked for validity in initTestCase before any test runs.
    TestEnv::TSandboxHome FHome;
    // Replaced in every init; replacing it destroys the previous QTemporaryDir, which removes that
    // folder with its pages.
    std::unique_ptr<QTemporaryDir> FDir;
    // Registered for the whole run as the handler of every scheme a manual link might hand to the
    // desktop.
    TUrlRecorder FDesktop;
    // Paths of the two pages written in init, valid for one test only.
    QString Index;
    QString Page2;
};

void TestWebBrowser::initTestCase()
{
    QVERIFY(FHome.isValid());
    SetDataFolder(BuildData);
    // ftp is registered too, so an ftp link passed on by the window would show up in
    // FDesktop.Urls; externalLinksGoToTheDesktop can therefore prove that it is not.
    for (const char* scheme : {"http", "https", "mailto", "ftp"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &FDesktop, "open");
}

void TestWebBrowser::cleanupTestCase()
{
    // Unregistered so that QDesktopServices keeps no handler pointing at this object after the
    // run.
    for (const char* scheme : {"http", "https", "mailto", "ftp"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestWebBrowser::init()
{
    // A fresh folder for each test, so a page rewritten on disk by one test (as the reload check
    // does) never reaches the next.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FDesktop.Urls.clear();
    // One link of each kind the tests click: a local page, an anchor within the page, https,
    // mailto, ftp and javascript, plus the named target "end".
    Index = Page(QStringLiteral("index.htm"),
                 "<html><body><h1>Index</h1>"
                 "<p><a href=\"page2.htm\">Second page</a></p>"
                 "<p><a href=\"#end\">To the end</a></p>"
                 "<p><a href=\"https://example.org/dos\">Web site</a></p>"
                 "<p><a href=\"mailto:author@example.org\">Author</a></p>"
                 "<p><a href=\"ftp://example.org/files\">Files</a></p>"
                 "<p><a href=\"javascript:alert(1)\">Script</a></p>"
                 "<p><a name=\"end\">The end</a></p></body></html>");
    Page2 = Page(QStringLiteral("page2.htm"),
                 "<html><body><h1>Page two</h1><a href=\"index.htm\">Back home</a></body></html>");
    // Page returns an empty string when writing fails, so this catches a failed write before any
    // test uses the paths.
    QVERIFY(!Index.isEmpty() && !Page2.isEmpty());
}

void TestWebBrowser::cleanup()
{
    // Nothing of a test stays open for the next.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
}

void TestWebBrowser::manualUrl_data()
{
    QTest::addColumn<TPathStyle>("style");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");

    // Backslashes become slashes and the drive gets the three-slash form.
    QTest::newRow("Windows path") << TPathStyle::Windows
                                  << QStringLiteral("C:\\Games\\Doc\\index.htm")
                                  << QStringLiteral("file:///C:/Games/Doc/index.htm");
    // The blank is kept as is, but "#" is percent-encoded as %23, so it is not read as the start
    // of a fragment.
    QTest::newRow("Windows path with blank and #")
        << TPathStyle::Windows << QStringLiteral("D:\\My Games\\doc #1.html")
        << QStringLiteral("file:///D:/My Games/doc %231.html");
    // A network path turns its server name into the URL's host, which leaves two slashes instead
    // of three.
    QTest::newRow("Windows network path") << TPathStyle::Windows
                                          << QStringLiteral("\\\\server\\games\\doc.htm")
                                          << QStringLiteral("file://server/games/doc.htm");
    QTest::newRow("POSIX path") << TPathStyle::Posix
                                << QStringLiteral("/home/ann/dos/Doc/index.htm")
                                << QStringLiteral("file:///home/ann/dos/Doc/index.htm");
    // Each of "#", "?" and "%" is encoded (%23, %3F, %25); the "%" itself must be encoded so that
    // "%d" is not read as an escape.
    QTest::newRow("POSIX path with # ? %")
        << TPathStyle::Posix << QStringLiteral("/home/ann/a#b?c%d.htm")
        << QStringLiteral("file:///home/ann/a%23b%3Fc%25d.htm");
    // Non-ASCII letters are compared as they stand, unencoded.
    QTest::newRow("POSIX path, non-ASCII") << TPathStyle::Posix
                                           << QStringLiteral("/home/ann/Anleitung ä.htm")
                                           << QStringLiteral("file:///home/ann/Anleitung ä.htm");
    // Anything containing "://" is passed through untouched, and its backslash survives even under
    // the Windows style.
    QTest::newRow("address with :// unchanged")
        << TPathStyle::Windows << QStringLiteral("https://example.org/a\\b.htm")
        << QStringLiteral("https://example.org/a\\b.htm");
    QTest::newRow("file address unchanged") << TPathStyle::Posix
                                            << QStringLiteral("file:///C:/x.htm")
                                            << QStringLiteral("file:///C:/x.htm");
    // Empty in, empty out.
    QTest::newRow("empty") << TPathStyle::Posix << QString() << QString();
}

void TestWebBrowser::manualUrl()
{
    QFETCH(TPathStyle, style);
    QFETCH(QString, address);
    QFETCH(QString, url);
    // Compared as strings, so a URL that is equivalent but spelled differently still fails.
    QCOMPARE(ManualUrl(address, style), url);
}

void TestWebBrowser::opensPathsWithAwkwardNames()
{
    // The names that a plain "file://" + path would cut at "#" or "?".
    for (const QString& name : {QStringLiteral("my manual #1.htm"), QStringLiteral("what?.htm"),
                                QStringLiteral("100%.html"), QStringLiteral("Spiel ä.htm")}) {
        // Each page contains its own name, which proves the right file was read and not merely
        // that something loaded.
        const QString path = Page(name, "<html><body>Found " + name.toUtf8() + "</body></html>");
        TWebBrowserWin window;
        // A non-modal showing returns false, as every call here with a key sequence does.
        QVERIFY(!window.Execute(nullptr, name, path, {}, false, QKeySequence(Qt::Key_F1)));
        // Converting back with toLocalFile checks that the awkward characters survived the round
        // trip through the URL.
        QCOMPARE(window.View()->source().toLocalFile(), path);
        QVERIFY2(window.View()->toPlainText().contains(QStringLiteral("Found ") + name),
                 qPrintable(window.View()->toPlainText()));
        // On first showing, the address box holds exactly the home address.
        QCOMPARE(AddressBox(window)->text(), window.GetHome());
    }
}

void TestWebBrowser::navigatesLinksAnchorsAndHistory()
{
    TWebBrowserWin window;
    window.Execute(nullptr, QStringLiteral("Manual"), Index, {}, false, QKeySequence(Qt::Key_F1));
    // Waiting for activation makes sure the key clicks below reach the view.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTextBrowser* view = window.View();
    QVERIFY(view);
    QCOMPARE(window.windowTitle(), QStringLiteral("Manual"));
    QCOMPARE(AddressBox(window)->text(), FileUrl(Index));
    // A freshly shown window has no history, so Back starts out disabled.
    QVERIFY(!Action(window, "actBack")->isEnabled());

    // A local link opens inside the window; the address box follows.
    QVERIFY(ClickLink(view, QStringLiteral("page2.htm")));
    QCOMPARE(view->source().toLocalFile(), Page2);
    QCOMPARE(AddressBox(window)->text(), FileUrl(Page2));
    QVERIFY(view->toPlainText().contains(QStringLiteral("Page two")));
    // Following the link added a history step, which enables Back.
    QVERIFY(Action(window, "actBack")->isEnabled());

    // Alt+Left and Alt+Right.
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(view->source().toLocalFile(), Index);
    QCOMPARE(AddressBox(window)->text(), FileUrl(Index));
    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(view->source().toLocalFile(), Page2);
    // The mouse's back and forward buttons.
    QTest::mouseClick(view->viewport(), Qt::BackButton);
    QCOMPARE(view->source().toLocalFile(), Index);
    QTest::mouseClick(view->viewport(), Qt::ForwardButton);
    QCOMPARE(view->source().toLocalFile(), Page2);
    // The keyboard's browser keys.
    QTest::keyClick(view, Qt::Key_Back);
    QCOMPARE(view->source().toLocalFile(), Index);
    QTest::keyClick(view, Qt::Key_Forward);
    QCOMPARE(view->source().toLocalFile(), Page2);

    // Nothing to go forward to: nothing happens.
    Action(window, "actForward")->trigger();
    QCOMPARE(view->source().toLocalFile(), Page2);

    // An anchor stays on the page and is a step of the history.
    Action(window, "actBack")->trigger();
    const int steps = view->backwardHistoryCount();
    QVERIFY(ClickLink(view, QStringLiteral("#end")));
    QCOMPARE(view->source().fragment(), QStringLiteral("end"));
    QCOMPARE(view->source().toLocalFile(), Index);
    // The anchor adds exactly one history entry, and Back then removes the fragment again.
    QCOMPARE(view->backwardHistoryCount(), steps + 1);
    Action(window, "actBack")->trigger();
    QVERIFY(view->source().fragment().isEmpty());

    // Back as far as it goes, then once more: nothing happens.
    while (view->isBackwardAvailable())
        Action(window, "actBack")->trigger();
    const QUrl first = view->source();
    Action(window, "actBack")->trigger();
    QCOMPARE(view->source(), first);
}

void TestWebBrowser::externalLinksGoToTheDesktop()
{
    TWebBrowserWin window;
    window.Execute(nullptr, QStringLiteral("Manual"), Index, {}, false, QKeySequence(Qt::Key_F1));
    QTextBrowser* view = window.View();
    // The history depth before the clicks; if it is unchanged afterwards, none of the four links
    // navigated the view.
    const int steps = view->backwardHistoryCount();

    QVERIFY(ClickLink(view, QStringLiteral("https://example.org/dos")));
    QVERIFY(ClickLink(view, QStringLiteral("mailto:author@example.org")));
    // Other schemes lead nowhere: neither the desktop nor the view gets them.
    QVERIFY(ClickLink(view, QStringLiteral("ftp://example.org/files")));
    QVERIFY(ClickLink(view, QStringLiteral("javascript:alert(1)")));
    // Only https and mailto reach the recorder, although ftp has a handler too, so the window must
    // filter by scheme before calling the desktop.
    QCOMPARE(FDesktop.Urls, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/dos")),
                                         QUrl(QStringLiteral("mailto:author@example.org"))}));
    QCOMPARE(view->source().toLocalFile(), Index);
    QCOMPARE(view->backwardHistoryCount(), steps);
    // The address box still shows the index, since no click changed the page.
    QCOMPARE(AddressBox(window)->text(), FileUrl(Index));
}

void TestWebBrowser::addressBoxHomeAndReload()
{
    TWebBrowserWin window;
    window.Execute(nullptr, QStringLiteral("Manual"), Index, {}, false, QKeySequence(Qt::Key_F1));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTextBrowser* view = window.View();
    QLineEdit* address = AddressBox(window);

    // A path typed into the box opens with Enter; home stays the manual.
    address->setFocus();
    // A plain path, not a URL, is typed; the box then shows it converted to the file URL form.
    address->setText(Page2);
    QTest::keyClick(address, Qt::Key_Return);
    QCOMPARE(view->source().toLocalFile(), Page2);
    QCOMPARE(address->text(), FileUrl(Page2));
    // Navigating from the box does not change the home page that the Home command returns to.
    QCOMPARE(window.GetHome(), FileUrl(Index));
    // Enter in the box, in a non-modal showing, navigates without closing the window.
    QVERIFY(window.isVisible());

    Action(window, "actHome")->trigger();
    QCOMPARE(view->source().toLocalFile(), Index);
    QCOMPARE(address->text(), FileUrl(Index));

    // Reload reads the file again.
    QVERIFY(WriteFile(Index, "<html><body>Changed on disk</body></html>"));
    // The view still shows the old text, so it does not reread files on its own; only the reload
    // below brings the change.
    QVERIFY(!view->toPlainText().contains(QStringLiteral("Changed on disk")));
    Action(window, "actReload")->trigger();
    QVERIFY(view->toPlainText().contains(QStringLiteral("Changed on disk")));

    // A typed web address goes to the desktop.
    address->setText(QStringLiteral("https://example.org/typed"));
    // The keypad Enter is accepted as well as Return.
    QTest::keyClick(address, Qt::Key_Enter);
    QCOMPARE(FDesktop.Urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/typed"))});
    // A web address typed into the box leaves the page in the view as it was.
    QCOMPARE(view->source().toLocalFile(), Index);
}

void TestWebBrowser::addressShowsThePageName()
{
    // A manual deep down, in a window as narrow as it goes: the box shows the page's name.
    const QString deep = FDir->filePath(QStringLiteral("Games/Adventure Collection/Monkey "
                                                       "Island 2/Documentation/English/HTML"));
    QVERIFY(QDir().mkpath(deep));
    const QString manual = deep + QStringLiteral("/manual.htm");
    QVERIFY(WriteFile(manual, "<html><body><a href=\"#keys\">Keys</a><p>"
                              "<a name=\"keys\">Keys</a></p></body></html>"));
    TWebBrowserWin window;
    window.Execute(nullptr, QStringLiteral("Manual"), manual, {}, false, QKeySequence(Qt::Key_F1));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Asking for width 1 makes the window settle at its minimum width; QTRY waits because the
    // window system may apply the resize later.
    window.resize(1, window.height());
    QTRY_COMPARE(window.width(), window.minimumSizeHint().width());
    QLineEdit* address = AddressBox(window);
    // Precondition for the checks that follow: with the text this much wider than the box, an
    // endsWith match shows the box has scrolled to the end.
    QVERIFY(address->fontMetrics().horizontalAdvance(address->text())
            > 2 * address->contentsRect().width());
    QVERIFY2(VisibleText(address).endsWith(QStringLiteral("/manual.htm")),
             qPrintable(VisibleText(address)));
    SaveShot(&window, QStringLiteral("manual-window-narrow"));

    // Gone to its start, the box shows the start; left, the name again.
    address->setFocus();
    // Home moves the cursor to the start, which scrolls the start of the text into view.
    QTest::keyClick(address, Qt::Key_Home);
    QVERIFY2(VisibleText(address).startsWith(QStringLiteral("file://")),
             qPrintable(VisibleText(address)));
    // Once focus leaves the box, it shows the end of the address again.
    window.View()->setFocus(Qt::TabFocusReason);
    QVERIFY2(VisibleText(address).endsWith(QStringLiteral("/manual.htm")),
             qPrintable(VisibleText(address)));

    // A link within the page: the anchor and the name.
    QVERIFY(ClickLink(window.View(), QStringLiteral("#keys")));
    QVERIFY2(VisibleText(address).endsWith(QStringLiteral("/manual.htm#keys")),
             qPrintable(VisibleText(address)));
}

void TestWebBrowser::pageEncodingsAndErrors()
{
    TWebBrowserWin window;
    // A page in the ANSI code page without a declaration, as old manuals are.
    const QString ansi =
        Page(QStringLiteral("ansi.htm"), "<html><body>Gr\xFC\xDF" "e</body></html>");
    // The same window is shown again with a different manual each time; unlike a repeat of the
    // page already shown, this loads the new page.
    window.Execute(nullptr, QStringLiteral("Manual"), ansi, {}, false, QKeySequence(Qt::Key_F1));
    QCOMPARE(window.View()->toPlainText(), QStringLiteral("Grüße"));

    // UTF-8, and a page that declares its character set, are read as they are.
    const QString utf8 = Page(QStringLiteral("utf8.htm"),
                              "<html><body>Gr\xC3\xBC\xC3\x9F" "e</body></html>");
    window.Execute(nullptr, QStringLiteral("Manual"), utf8, {}, false, QKeySequence(Qt::Key_F1));
    QCOMPARE(window.View()->toPlainText(), QStringLiteral("Grüße"));
    // A declared charset is honoured; the expected text is a single character.
    const QString declared = Page(
        QStringLiteral("declared.htm"),
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
        "</head><body>\xE2\x94\x80</body></html>");
    window.Execute(nullptr, QStringLiteral("Manual"), declared, {}, false,
                   QKeySequence(Qt::Key_F1));
    QCOMPARE(window.View()->toPlainText(), QStringLiteral("\u2500"));

    // A page that is not there says so, with its address.
    const QString missing = FDir->filePath(QStringLiteral("missing.htm"));
    window.Execute(nullptr, QStringLiteral("Manual"), missing, {}, false,
                   QKeySequence(Qt::Key_F1));
    const QString shown = window.View()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("The page cannot be opened.")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("missing.htm")));
    // The address box shows the file it tried, even though the file was not found.
    QCOMPARE(AddressBox(window)->text(), FileUrl(missing));
}

void TestWebBrowser::nonModalShowingAndEdit()
{
    QWidget caller;
    caller.setWindowTitle(QStringLiteral("Main"));
    // The caller is shown so the test can see the activation move to it and back.
    caller.show();
    TWebBrowserWin window;
    QVERIFY(!window.Execute(&caller, QStringLiteral("Manual for Game"), Index, {}, true,
                            QKeySequence(Qt::Key_F1)));
    QVERIFY(window.isVisible());
    QVERIFY(!window.isModal());
    QVERIFY(Action(window, "actEdit")->isVisible());
    QVERIFY(!Action(window, "actOk")->isVisible());
    // The key passed to Execute becomes the Edit command's shortcut.
    QCOMPARE(Action(window, "actEdit")->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // F1, the key the caller passed, brings the caller to the front.
    QTest::keyClick(window.View(), Qt::Key_F1);
    QTRY_COMPARE(QApplication::activeWindow(), &caller);

    // Visible and showing that manual already: only brought to the front, the page stays.
    window.View()->setSource(QUrl::fromLocalFile(Page2));
    const int steps = window.View()->backwardHistoryCount();
    // The manual is already visible: only the window is raised, the history depth stays the same
    // and the new title is ignored.
    QVERIFY(!window.Execute(&caller, QStringLiteral("Other title"), Page2, {}, false,
                            QKeySequence(Qt::Key_F1)));
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QCOMPARE(window.View()->backwardHistoryCount(), steps);
    QCOMPARE(window.windowTitle(), QStringLiteral("Manual for Game"));

    // Hidden, another manual opens.
    window.close();
    QVERIFY(!window.isVisible());
    window.Execute(&caller, QStringLiteral("Manual for Other"), Index, {}, false,
                   QKeySequence(Qt::Key_F1));
    QVERIFY(window.isVisible());
    QCOMPARE(window.View()->source().toLocalFile(), Index);
    QCOMPARE(window.windowTitle(), QStringLiteral("Manual for Other"));

    // Esc closes.
    QTest::keyClick(window.View(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestWebBrowser::modalShowing()
{
    TWebBrowserWin window;
    // With the OK command: Enter in the address box opens the address, Enter on the page is OK.
    {
        // The handler acts on the window Execute shows modally, while Execute is still waiting;
        // handled() afterwards confirms that it ran.
        TNextModal run([&](QWidget* shown) {
            QCOMPARE(shown, &window);
            QVERIFY(window.isModal());
            QVERIFY(Action(window, "actOk")->isVisible());
            QVERIFY(!Action(window, "actEdit")->isVisible());
            SaveShot(&window, QStringLiteral("webbrowser-modal-en"));
            QLineEdit* address = AddressBox(window);
            address->setFocus();
            address->setText(Page2);
            // In a modal showing, Enter in the address box navigates and does not end the run.
            QTest::keyClick(address, Qt::Key_Return);
            QCOMPARE(window.View()->source().toLocalFile(), Page2);
            QVERIFY(window.isVisible());
            window.View()->setFocus();
            // Enter on the page triggers OK, which is why Execute below returns true.
            QTest::keyClick(window.View(), Qt::Key_Return);
        });
        // An empty key sequence makes this showing modal, as the isModal check inside the handler
        // confirms.
        QVERIFY(window.Execute(nullptr, QStringLiteral("Help"), Index, {}, true, {}));
        QVERIFY(run.handled());
    }
    // Without it, Enter does not end the showing; Esc cancels.
    {
        TNextModal run([&](QWidget*) {
            QVERIFY(!Action(window, "actOk")->isVisible());
            // With the fifth argument false there is no OK command, so Enter on the page leaves
            // the window open.
            QTest::keyClick(window.View(), Qt::Key_Return);
            QVERIFY(window.isVisible());
            QTest::keyClick(window.View(), Qt::Key_Escape);
        });
        // Ended by Esc, Execute returns false.
        QVERIFY(!window.Execute(nullptr, QStringLiteral("Help"), Index, {}, false, {}));
        QVERIFY(run.handled());
    }
    // The OK command ends with OK, the window's close request with cancel.
    {
        TNextModal ok([&](QWidget*) { Action(window, "actOk")->trigger(); });
        QVERIFY(window.Execute(nullptr, QStringLiteral("Help"), Index, {}, true, {}));
        QVERIFY(ok.wait());
        TNextModal closed([&](QWidget*) { window.close(); });
        // Closing the window ends the modal showing as a cancel, so Execute returns false.
        QVERIFY(!window.Execute(nullptr, QStringLiteral("Help"), Index, {}, true, {}));
    }
}

void TestWebBrowser::sizeButtons()
{
    TWebBrowserWin window;
    window.Execute(nullptr, QStringLiteral("Manual"), Index, {}, false, QKeySequence(Qt::Key_F1));
    // The height of the top panel; the size buttons set the page area, so the window ends up this
    // much taller than the named size.
    const int top = window.findChild<QWidget*>(QStringLiteral("pnTop"))->height();
    for (const auto& [name, size] : {std::pair{"bt640", QSize(640, 480)},
                                     std::pair{"bt800", QSize(800, 600)},
                                     std::pair{"bt1024", QSize(1024, 768)}}) {
        // Maximised first, so each button must also leave the maximised state.
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        auto* button = window.findChild<QPushButton*>(QLatin1String(name));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Window size"));
        button->click();
        QTRY_VERIFY(!window.isMaximized());
        // QTRY because the window system may apply the new size later; with a top panel 40 pixels
        // high, bt800 gives 800 by 640.
        QTRY_COMPARE(window.size(), QSize(size.width(), size.height() + top));
        // The page area below the top panel is the screen size named.
        QCOMPARE(window.View()->size(), size);
    }
}

void TestWebBrowser::storedPlacement_data()
{
    QTest::addColumn<QByteArray>("section"); // the catalogue's "HtmlManual" lines
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<bool>("maximised");

    // Without a section the window uses the default bounds (10, 10, 600, 450).
    QTest::newRow("first start: no section") << QByteArray() << QRect(10, 10, 600, 450)
                                             << false;
    QTest::newRow("stored normal")
        << QByteArray("Left=30\r\nTop=40\r\nWidth=700\r\nHeight=500\r\nState=0\r\n")
        << QRect(30, 40, 700, 500) << false;
    // Missing keys fall back one by one: only Width is stored, so the result is (10, 10, 640,
    // 450).
    QTest::newRow("some keys missing") << QByteArray("Width=640\r\n") << QRect(10, 10, 640, 450)
                                       << false;
    // A manual asked for must show: a window stored minimised comes back normal.
    QTest::newRow("stored minimised")
        << QByteArray("Left=30\r\nTop=40\r\nWidth=700\r\nHeight=500\r\nState=1\r\n")
        << QRect(30, 40, 700, 500) << false;
}

void TestWebBrowser::storedPlacement()
{
    QFETCH(QByteArray, section);
    QFETCH(QRect, bounds);
    QFETCH(bool, maximised);

    // The catalogue file is UTF-16 with a mark; other sections must survive the write.
    QString text = QStringLiteral("[Config]\r\nName=Spiele ä\r\n\r\n");
    if (!section.isEmpty())
        text += QStringLiteral("[HtmlManual]\r\n") + QString::fromLatin1(section)
                + QStringLiteral("\r\n");
    const QString ini = FDir->filePath(QStringLiteral("tarvik.ini"));
    QByteArray bytes("\xFF\xFE");
    // The two bytes FF FE are the UTF-16 little-endian byte order mark; each UTF-16 unit takes two
    // bytes, which gives the length text.size() * 2.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QVERIFY(WriteFile(ini, bytes));

    {
        TWebBrowserWin window;
        // Loaded before Execute, so the stored placement applies when the window is first shown.
        window.LoadFromIni(ini, QStringLiteral("HtmlManual"));
        window.Execute(nullptr, QStringLiteral("Manual"), Index, {}, false,
                       QKeySequence(Qt::Key_F1));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.isMaximized(), maximised);
        QCOMPARE(window.pos(), bounds.topLeft());
        QCOMPARE(window.size(), bounds.size());
        // Moved and resized by the user, then the program ends.
        window.move(50, 60);
        window.resize(720, 530);
        window.close();
    }
    const QByteArray written = ReadFile(ini);
    // The rewrite keeps the UTF-16 mark.
    QVERIFY(written.startsWith("\xFF\xFE"));
    const TIniDocument doc(ini);
    // The Config section survives the rewrite unchanged.
    QCOMPARE(doc.ReadString(QStringLiteral("Config"), QStringLiteral("Name"), {}),
             QStringLiteral("Spiele ä"));
    // -1 as the default exposes a key that was not written.
    const auto value = [&](const char* key) {
        return doc.ReadInteger(QStringLiteral("HtmlManual"), QLatin1String(key), -1);
    };
    QCOMPARE(QRect(value("Left"), value("Top"), value("Width"), value("Height")),
             QRect(50, 60, 720, 530));
    // State 0 is written for a window that was closed in its normal state.
    QCOMPARE(value("State"), 0);
}

void TestWebBrowser::maximisedComesBackMaximised()
{
    const QString ini = FDir->filePath(QStringLiteral("tarvik.ini"));
    // This file is plain 8-bit text with no UTF-16 mark, and the window still reads it; State=2
    // stands for maximised.
    QVERIFY(WriteFile(
        ini, "[HtmlManual]\r\nLeft=30\r\nTop=40\r\nWidth=700\r\nHeight=500\r\nState=2\r\n"));
    {
        TWebBrowserWin window;
        window.LoadFromIni(ini, QStringLiteral("HtmlManual"));
        window.Execute(nullptr, QStringLiteral("Manual"), Index, {}, false,
                       QKeySequence(Qt::Key_F1));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // QTRY because maximising takes effect asynchronously.
        QTRY_VERIFY(window.isMaximized());
        QVERIFY(window.size() != QSize(700, 500));
        // The stored normal bounds are behind the maximised state.
        QCOMPARE(window.normalGeometry().size(), QSize(700, 500));
        window.close();
    }
    // Maximised at the end: the state is written, the normal bounds stay as they were.
    const TIniDocument doc(ini);
    const auto value = [&](const char* key) {
        return doc.ReadInteger(QStringLiteral("HtmlManual"), QLatin1String(key), -1);
    };
    // Closed while maximised, the window writes State 2 and leaves the normal bounds as stored.
    QCOMPARE(QRect(value("Left"), value("Top"), value("Width"), value("Height")),
             QRect(30, 40, 700, 500));
    QCOMPARE(value("State"), 2);
    {
        TWebBrowserWin window;
        window.LoadFromIni(ini, QStringLiteral("HtmlManual"));
        window.Execute(nullptr, QStringLiteral("Manual"), Index, {}, false,
                       QKeySequence(Qt::Key_F1));
        QTRY_VERIFY(window.isMaximized());
        // Restoring brings back the stored normal position and size.
        window.showNormal();
        QTRY_VERIFY(!window.isMaximized());
        QTRY_COMPARE(window.size(), QSize(700, 500));
        QCOMPARE(window.pos(), QPoint(30, 40));
    }
    // This window was closed in its normal state at the end of its block, so State is back to 0.
    QCOMPARE(TIniDocument(ini).ReadInteger(QStringLiteral("HtmlManual"),
                                           QStringLiteral("State"), -1),
             0);
}

void TestWebBrowser::placementWriteError()
{
    // The catalogue's folder is gone by the time the window is released.
    const QString ini = FDir->filePath(QStringLiteral("gone/tarvik.ini"));
    // The error is expected only when the window is released, and it must name the file.
    TNextModal error([&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box);
        QVERIFY2(box->text().contains(QStringLiteral("tarvik.ini")), qPrintable(box->text()));
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    {
        TWebBrowserWin window;
        window.LoadFromIni(ini, QStringLiteral("HtmlManual"));
        // With nothing readable, the window uses the default position.
        QCOMPARE(window.pos(), QPoint(10, 10));
    }
    // Checked after the block: the message box appears while the window is destroyed.
    QVERIFY(error.handled());
    // The failed write leaves no file behind.
    QVERIFY(!QFile::exists(ini));
}

void TestWebBrowser::unavailableView()
{
    TViewlessBrowserWin window;
    // The window reports itself available until a showing has tried to make a view.
    QVERIFY(window.IsAvailable());
    const QString message = QStringLiteral(
        "The integrated web browser is not available on your system\n"
        "You need to install Internet Explorer Vers. 4 or newer.");
    // Two rounds show that the failure is not remembered: each showing calls CreateView again and
    // shows the message again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        TNextModal error([&](QWidget* shown) {
            QCOMPARE(qobject_cast<QMessageBox*>(shown)->text(), message);
            TestEnv::ClickButton(shown, QMessageBox::Ok);
        });
        // With no view, Execute returns false and the window is never shown.
        QVERIFY(!window.Execute(nullptr, QStringLiteral("Manual"), Index, {}, true, {}));
        QVERIFY(error.handled());
        QVERIFY(!window.IsAvailable());
        QVERIFY(!window.isVisible());
        // Each showing tries again to make the view.
        QCOMPARE(window.Attempts, attempt);
    }
}

void TestWebBrowser::germanTexts()
{
    TWebBrowserWin window;
    window.Execute(nullptr, QStringLiteral("Manual"), Index, {}, false, QKeySequence(Qt::Key_F1));
    window.resize(700, 420);
    SaveShot(&window, QStringLiteral("webbrowser-en"));
    // Reads the tooltips at each call, so it reflects whatever language is current.
    const auto hints = [&] {
        QStringList texts;
        for (const char* name : {"actReload", "actBack", "actHome", "actForward", "actEdit",
                                 "actOk", "actClose"})
            texts << Action(window, name)->toolTip();
        texts << window.findChild<QPushButton*>(QStringLiteral("bt800"))->toolTip();
        return texts;
    };
    const QStringList english = hints();
    QCOMPARE(english, (QStringList{QStringLiteral("Reload"), QStringLiteral("Previous page"),
                                   QStringLiteral("Home"), QStringLiteral("Next page"),
                                   QStringLiteral("Edit source text"),
                                   QStringLiteral("OK and close"), QStringLiteral("Close"),
                                   QStringLiteral("Window size")}));

    // The switch retranslates the existing window without recreating it.
    ChangeLanguage(QStringLiteral("de"));
    QCOMPARE(hints(),
             (QStringList{QStringLiteral("Neu laden"), QStringLiteral("Vorherige Seite"),
                          QStringLiteral("Startseite"), QStringLiteral("Nächste Seite"),
                          QStringLiteral("Quelltext bearbeiten"),
                          QStringLiteral("OK und schließen"), QStringLiteral("Schließen"),
                          QStringLiteral("Fenstergröße")}));
    // The file does not exist, which brings up the error page in German.
    window.Execute(nullptr, QStringLiteral("Manual"), FDir->filePath(QStringLiteral("x.htm")),
                   {}, false, QKeySequence(Qt::Key_F1));
    SaveShot(&window, QStringLiteral("webbrowser-de"));
    QVERIFY(window.View()->toPlainText().contains(
        QStringLiteral("Die Seite kann nicht geöffnet werden.")));
    {
        TViewlessBrowserWin viewless;
        TNextModal error([&](QWidget* shown) {
            QVERIFY(qobject_cast<QMessageBox*>(shown)->text().startsWith(QStringLiteral(
                "Der integrierte Webbrowser ist auf Ihrem System nicht verfügbar\n")));
            TestEnv::ClickButton(shown, QMessageBox::Ok);
        });
        // A window without a view shows its message in German as well.
        viewless.Execute(nullptr, QStringLiteral("Manual"), Index, {}, true, {});
    }

    ChangeLanguage(QStringLiteral("en"));
    // Switching back restores the English texts, so later tests see English again.
    QCOMPARE(hints(), english);
}

// Creates the application object and runs the test slots in the order they are declared.
QTEST_MAIN(TestWebBrowser)

#include "tst_webbrowser.moc"

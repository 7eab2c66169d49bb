// What the real main window tells the user, offscreen: the hint of an empty catalogue and its
// links, the status bar after a start, after adding and while searching, messages that stay
// with the dialog that raised them, and a maximised window that comes back maximised.
#include "catalogue/CatalogueFile.h"
#include "dialogs/ImportFolderDlg.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"
#include "support/LangUtils.h"

#include "CatalogueWindows.h"
#include "ModalHelper.h"
#include "TestEnv.h"
#include "WindowTests.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace TestEnv;

namespace {

// The build tree's data folder, handed once to SetDataFolder in initTestCase before
// InitTranslation loads the runtime and units domains.
const QString BuildData = QStringLiteral(TARVIK_BUILD_DATA_DIR);

// A catalogue file, its entries' folders, a stand-in "dosbox" that records its arguments, and
// the program's windows on them.
class TFixture {
public:
    // Every path hangs off the temporary folder, and Root ends in a slash so plain concatenation
    // works: with Root "/t/", Ini is "/t/catalogue.ini" and ArgsFile is "/t/dosbox/args.txt". The
    // recorder goes into DosBoxDir, the folder WriteCatalogue stores as DosBoxPath, so a run
    // writes ArgsFile.
    TFixture()
    {
        QVERIFY(FDir.isValid());
        Root = FDir.path() + QLatin1Char('/');
        Ini = Root + QStringLiteral("catalogue.ini");
        DosBoxDir = Root + QStringLiteral("dosbox/");
        ArgsFile = DosBoxDir + QStringLiteral("args.txt");
        ConfFile = Root + QStringLiteral("dosbox.conf");
        MakeRecorder(DosBoxDir + QStringLiteral("dosbox"), ArgsFile, "DOSBox version 0.74-3,");
        QVERIFY(WriteFile(ConfFile, "[sdl]\nfullscreen=false\n[dosbox]\nmemsize=16\n"));
    }
    // Drops the windows explicitly, before the temporary folder they read from is removed.
    ~TFixture() { Windows.reset(); }

    // Entries as name and category.
    void WriteCatalogue(const QList<QPair<QString, QString>>& entries)
    {
        // An empty list still writes the basic settings, giving a catalogue with no entries.
        TCatalogue catalogue;
        catalogue.Folders.IniName = Ini;
        catalogue.BasicSettings.DosBoxPath = DosBoxDir;
        catalogue.BasicSettings.ConfFile = ConfFile;
        catalogue.BasicSettings.RootPath = Root;
        catalogue.BasicSettings.Codepage = 437;
        for (const auto& [name, category] : entries) {
            // Each entry gets its own folder, Root + name + "/", holding a GAME.EXE with "MZ" in
            // it, so the entry's program file exists until a test removes the folder.
            auto app = std::make_unique<TDosBoxApp>(ConfFile, 437);
            app->AppName = name;
            app->Category = category;
            app->AppPath = Root + name + QLatin1Char('/');
            app->AppFile = QStringLiteral("GAME.EXE");
            app->MountCd = false;
            WriteFile(app->AppPath + app->AppFile, "MZ");
            catalogue.Add(std::move(app));
        }
        SaveSettings(catalogue);
    }

    TfrmMain* Open()
    {
        // Assigning a new set destroys any earlier one. Main points into Windows and is valid only
        // while that set lives.
        Windows = OpenCatalogueWindows(Ini);
        Main = Windows->frmMain.get();
        return Main;
    }

    // Needs Open first, since Main is null until then. Gives an empty string when no message is
    // shown.
    QString Status() const { return Main->statusBar()->currentMessage(); }

    QTemporaryDir FDir;
    QString Root;
    QString Ini;
    QString DosBoxDir;
    QString ArgsFile;
    QString ConfFile;
    std::unique_ptr<TProgramWindows> Windows;
    TfrmMain* Main = nullptr;
};

// The links of a rich text, in their order.
QStringList Links(const QString& html)
{
    QStringList links;
    // Compiled once. It takes only double-quoted href values, in document order: '<a href="x">'
    // yields "x".
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (const QRegularExpressionMatch& match : href.globalMatch(html))
        links << match.captured(1);
    return links;
}

// Drops local files on the window as a file manager does.
void Drop(QWidget* window, const QStringList& paths)
{
    // sendEvent is synchronous, so the QMimeData on the stack outlives both events. That holds
    // even when the drop opens a modal dialog and blocks until it closes.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint pos = window->rect().center();
    // The enter comes first, as in a real drag, so the window sees and can accept the URLs before
    // the drop. The point is the window's centre in its own coordinates.
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

} // namespace

// QtTest runs the slots in declaration order. cleanup runs after each one, including each data
// row.
class TestWindowFeedback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void messageStaysWithTheEntryDialog();
    void emptyCatalogueHint();
    void statusAfterRun();
    void statusAfterAdding();
    void addedCountInEachLanguage_data();
    void addedCountInEachLanguage();
    void searchCount();
    void maximisedComesBack();

private:
    std::unique_ptr<TSandboxHome> FHome;
};

void TestWindowFeedback::initTestCase()
{
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    SetDataFolder(BuildData);
    // The language comes from the command line, so switching it writes no file.
    InitTranslation(QString(), QString(),
                    {QLatin1String(RuntimeDomain), QLatin1String(UnitsDomain)},
                    {QStringLiteral("-lang:en")});
}

void TestWindowFeedback::cleanup()
{
    // Restores English after every test, so a switch to German in one test cannot change the texts
    // the next test expects.
    ChangeLanguage(QStringLiteral("en"));
}

// The edit handler clears the name and clicks OK; that click returns only after the second handler
// has answered the message box, and Escape then closes the settings dialog, which the refused OK
// left open.
void TestWindowFeedback::messageStaysWithTheEntryDialog()
{
    TFixture fx;
    fx.WriteCatalogue({{"Doom", ""}});
    TfrmMain* main = fx.Open();
    QWidget* dialog = nullptr;
    QWidget* parent = nullptr;
    QString text;
    TNextModal edit([&](QWidget* window) {
        dialog = window;
        Child<QLineEdit>(window, "edAppName")->clear();
        Child<QPushButton>(window, "btbOK")->click();
        PressKey(window, Qt::Key_Escape);
    });
    TNextModal message([&](QWidget* window) {
        parent = window->parentWidget();
        text = qobject_cast<QMessageBox*>(window)->text();
        ClickButton(window, QMessageBox::Ok);
    });
    Ui(main).actEditProgram->trigger();
    QVERIFY(edit.wait());
    QVERIFY(message.handled());
    QCOMPARE(dialog->objectName(), QStringLiteral("AppSettingsDialog"));
    QCOMPARE(text, QStringLiteral("The application needs a name."));
    // The message box's parent is the settings dialog, not the main window, so the message stays
    // above the dialog that raised it.
    QCOMPARE(parent, dialog);
}

void TestWindowFeedback::emptyCatalogueHint()
{
    TFixture fx;
    fx.WriteCatalogue({});
    TfrmMain* main = fx.Open();
    // With no entries, this label shows in place of the list.
    auto* hint = Child<QLabel>(main, "lbEmptyHint");
    QVERIFY(hint->isVisible());
    QVERIFY(!Ui(main).lvApps->isVisible());
    for (const char* shown : {">New</a> (Ctrl+N)", ">Import folder</a> (Ctrl+I)", "Drop a game"})
        QVERIFY2(hint->text().contains(QLatin1String(shown)), qPrintable(hint->text()));
    SaveShot(main, QStringLiteral("empty-catalogue"));
    const QStringList links = Links(hint->text());
    // The order matters below: the second link is expected to open Import folder and the first
    // New.
    QCOMPARE(links.size(), 2);

    // The second link runs Import folder: its dialog opens.
    TNextModal import([](QWidget* window) {
        QVERIFY(qobject_cast<TImportFolderDialog*>(window));
        PressKey(window, Qt::Key_Escape);
    });
    // Emitting the signal acts as a click on the link without locating it in the text.
    emit hint->linkActivated(links[1]);
    QVERIFY(import.wait());

    // The first runs New; once there is an entry, the list takes the hint's place.
    TNextModal add([](QWidget* window) {
        QCOMPARE(window->objectName(), QStringLiteral("AppSettingsDialog"));
        Child<QLineEdit>(window, "edAppName")->setText(QStringLiteral("Xcom"));
        Child<QLineEdit>(window, "edExeFile")->setText(QStringLiteral("GAME.EXE"));
        Child<QPushButton>(window, "btbOK")->click();
    });
    emit hint->linkActivated(links[0]);
    QVERIFY(add.wait());
    QCOMPARE(main->Apps().size(), size_t(1));
    QVERIFY(!hint->isVisible());
    QVERIFY(Ui(main).lvApps->isVisible());

    // The last entry removed: the hint is back, and it follows a language switch.
    TNextModal remove(QMessageBox::Yes);
    Ui(main).actRemProgram->trigger();
    QVERIFY(remove.wait());
    QVERIFY(main->Apps().empty());
    QVERIFY(hint->isVisible());
    ChangeLanguage(QStringLiteral("de"));
    QVERIFY2(hint->text().contains(QLatin1String("Noch keine Spiele")), qPrintable(hint->text()));
    QVERIFY2(hint->text().contains(QLatin1String(">Neu</a> (Strg+N)")), qPrintable(hint->text()));
    // After the switch the link targets are unchanged; only the visible text is translated, for
    // example "Ctrl+N" becomes "Strg+N".
    QCOMPARE(Links(hint->text()), links);
}

void TestWindowFeedback::statusAfterRun()
{
    TFixture fx;
    fx.WriteCatalogue({{"Doom", ""}});
    TfrmMain* main = fx.Open();
    Ui(main).actRun->trigger();
    // The start is asynchronous, so this polls until the recorder has written its arguments; only
    // then is the status compared.
    QTRY_VERIFY(QFileInfo::exists(fx.ArgsFile));
    QCOMPARE(fx.Status(), QStringLiteral("DOSBox started: Doom"));

    // A start that ends at a message says nothing of a start.
    main->statusBar()->clearMessage();
    QVERIFY(QDir(fx.Root + QStringLiteral("Doom")).removeRecursively());
    TNextModal error(QMessageBox::Ok);
    Ui(main).actRun->trigger();
    QVERIFY(error.wait());
    QCOMPARE(fx.Status(), QString());
}

void TestWindowFeedback::statusAfterAdding()
{
    TFixture fx;
    fx.WriteCatalogue({{"Doom", ""}});
    const QString games = fx.Root + QStringLiteral("games/");
    for (const char* file : {"monkey/MONKEY.EXE", "zork/ZORK.COM", "loom/LOOM.EXE"})
        QVERIFY(WriteFile(games + QLatin1String(file), "x"));
    TfrmMain* main = fx.Open();

    TNextModal confirm([](QWidget* window) { Child<QPushButton>(window, "btbOK")->click(); });
    // The dropped folder opens a confirmation that the handler accepts with btbOK, adding one
    // game.
    Drop(main, {games + QStringLiteral("loom")});
    QVERIFY(confirm.wait());
    QCOMPARE(fx.Status(), QStringLiteral("1 game added"));

    TNextModal import([&](QWidget* window) {
        auto* dialog = qobject_cast<TImportFolderDialog*>(window);
        QVERIFY(dialog);
        Child<QLineEdit>(window, "edFolder")->setText(games);
        // The rows come after the scan's thread ends: the scan is done when it says so.
        QSignalSpy finished(dialog, &TImportFolderDialog::ScanFinished);
        Child<QPushButton>(window, "btScan")->click();
        QTRY_COMPARE(finished.count(), 1);
        // Loom is in the catalogue now and comes unticked: two of three are added.
        QCOMPARE(Child<QTreeWidget>(window, "twGames")->topLevelItemCount(), 3);
        Child<QPushButton>(window, "btOK")->click();
    });
    Ui(main).actImportFolder->trigger();
    QVERIFY(import.wait());
    // Four entries means Doom and Loom plus Monkey and Zork, while the status counts only the two
    // of this import.
    QCOMPARE(main->Apps().size(), size_t(4));
    QCOMPARE(fx.Status(), QStringLiteral("2 games added"));
}

void TestWindowFeedback::addedCountInEachLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // The rows cover both forms. In German, 0 and 21 take the plural form and only 1 takes the
    // singular.
    QTest::newRow("en 1") << "en" << 1 << "1 game added";
    QTest::newRow("en 3") << "en" << 3 << "3 games added";
    QTest::newRow("de 1") << "de" << 1 << "1 Spiel hinzugefügt";
    QTest::newRow("de 0") << "de" << 0 << "0 Spiele hinzugefügt";
    QTest::newRow("de 21") << "de" << 21 << "21 Spiele hinzugefügt";
}

// The count's forms come from the shipped catalogues, chosen by each language's plural rule.
void TestWindowFeedback::addedCountInEachLanguage()
{
    QFETCH(QString, language);
    QFETCH(int, count);
    QFETCH(QString, text);
    ChangeLanguage(language);
    // Uses TfrmMain's context, as the main window does. The source text has only the plural, so "1
    // game added" in English comes from the English catalogue too.
    QCOMPARE(TfrmMain::tr("%n games added", nullptr, count), text);
}

// Three Action entries and one Adventure entry.
void TestWindowFeedback::searchCount()
{
    TFixture fx;
    fx.WriteCatalogue({{"Doom", "Action"}, {"Duke", "Action"}, {"Dune", "Action"},
                       {"Loom", "Adventure"}});
    TfrmMain* main = fx.Open();
    auto* count = Child<QLabel>(main, "lbSearchCount");
    QVERIFY(!count->isVisible());
    // "du" matches Duke and Dune but not Doom, so matching ignores case: 2 of the first tab's 3
    // entries remain.
    QTest::keyClicks(Ui(main).edSearch, QStringLiteral("du"));
    QVERIFY(count->isVisible());
    QCOMPARE(count->text(), QStringLiteral("2 of 3 shown"));
    // Another tab: its own entries are counted.
    Ui(main).tcCats->setCurrentIndex(1);
    // The count follows the current tab at once, with no new typing: tab 1 holds one entry, and it
    // does not match.
    QCOMPARE(count->text(), QStringLiteral("0 of 1 shown"));
    Ui(main).tcCats->setCurrentIndex(0);
    ChangeLanguage(QStringLiteral("de"));
    // The label is retranslated on a language switch while the search stays.
    QCOMPARE(count->text(), QStringLiteral("2 von 3 angezeigt"));
    Ui(main).edSearch->clear();
    // An empty search hides the count again.
    QVERIFY(!count->isVisible());
}

void TestWindowFeedback::maximisedComesBack()
{
    TFixture fx;
    fx.WriteCatalogue({{"Doom", ""}});
    TfrmMain* main = fx.Open();
    // The normal size is set before maximising, so the size stored as the normal size is known.
    main->resize(500, 350);
    main->showMaximized();
    // The state change can arrive after the call returns, so this polls.
    QTRY_VERIFY(main->isMaximized());
    QVERIFY(main->close());
    const auto saved = ReadCatalogue(fx.Ini);
    QVERIFY(saved->Placement.Maximized);
    // The normal size is kept for un-maximising.
    QCOMPARE(QSize(saved->Placement.Width, saved->Placement.Height), QSize(500, 350));

    // The closed first set of windows is replaced, and the new window reads the stored placement.
    main = fx.Open();
    QTRY_VERIFY(main->isMaximized());
    main->showNormal();
    QTRY_COMPARE(main->size(), QSize(500, 350));
    QVERIFY(main->close());
    // Closing while not maximised stores the flag as false again.
    QVERIFY(!ReadCatalogue(fx.Ini)->Placement.Maximized);
}

QTEST_MAIN(TestWindowFeedback)
#include "tst_windowfeedback.moc"

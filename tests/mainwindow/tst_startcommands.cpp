// What a start does besides showing the window, on catalogue files made here: the command-line
// answers (--help, --version, --list, refused options), --run without the window, the running
// window's answers to a second start, the desktop launcher commands, and a catalogue that
// another Tarvik changes on disk.
#include "catalogue/CatalogueEntries.h"
#include "catalogue/CatalogueFile.h"
#include "launcher/EntryLaunchers.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/StartCommands.h"
#include "mainwindow/TarvikMain.h"
#include "support/LangUtils.h"

#include "LauncherDoubles.h"
#include "ModalHelper.h"
#include "CatalogueWindows.h"
#include "TestEnv.h"
#include "WindowTests.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include <memory>

using namespace TestEnv;

namespace {

// Folder handed to SetDataFolder in initTestCase, so the tests read the program's data from the
// build tree given by TARVIK_BUILD_DATA_DIR.
const QString BuildData = QStringLiteral(TARVIK_BUILD_DATA_DIR);

// One entry as a test asks for it; Category and Description default to empty, so brace lists such
// as {"Doom"} or {"Keen", "Jump"} fill only the leading fields.
struct TEntry {
    QString Name;
    QString Category = {};
    QString Description = {};
};

// A catalogue file with entries whose folders exist, a stand-in "dosbox" that records its
// arguments, and the program's windows on them.
class TFixture {
public:
    // Every path is built from FDir, so each fixture works in its own temporary folder that goes
    // away with it. ArgsFile does not exist until the program written as DosBoxDir + "dosbox"
    // runs, which lets secondStartRequests wait for it.
    TFixture()
    {
        Root = FDir.path() + QLatin1Char('/');
        Ini = Root + QStringLiteral("catalogue.ini");
        DosBoxDir = Root + QStringLiteral("dosbox/");
        ArgsFile = DosBoxDir + QStringLiteral("args.txt");
        ConfFile = Root + QStringLiteral("dosbox.conf");
        MakeRecorder(DosBoxDir + QStringLiteral("dosbox"), ArgsFile, "DOSBox version 0.74-3,");
        WriteFile(ConfFile, "[sdl]\nfullscreen=false\n");
    }
    // Windows is reset before the members above it go, so the windows close while the catalogue
    // file and its folders still exist.
    ~TFixture() { Windows.reset(); }

    // Builds the catalogue in memory without saving it. Each entry's folder is apps/<qHash of the
    // name>/, so within one run the same name always maps to the same folder. The tests rebuild a
    // one-entry catalogue to learn the AppPath an entry got. GAME.EXE is written each time, also
    // when only the paths are wanted.
    std::unique_ptr<TCatalogue> Catalogue(const std::vector<TEntry>& entries) const
    {
        auto made = std::make_unique<TCatalogue>();
        TCatalogue& catalogue = *made;
        catalogue.Folders.IniName = Ini;
        catalogue.BasicSettings.DosBoxPath = DosBoxDir;
        catalogue.BasicSettings.ConfFile = ConfFile;
        catalogue.BasicSettings.RootPath = Root;
        for (const TEntry& entry : entries) {
            auto app = std::make_unique<TDosBoxApp>(ConfFile, 437);
            app->AppName = entry.Name;
            app->Category = entry.Category;
            app->Description = entry.Description;
            app->AppPath = Root + QStringLiteral("apps/") + QString::number(qHash(entry.Name))
                + QLatin1Char('/');
            app->AppFile = QStringLiteral("GAME.EXE");
            app->MountCd = false;
            WriteFile(app->AppPath + app->AppFile, "MZ");
            catalogue.Add(std::move(app));
        }
        return made;
    }

    // Saving again replaces the whole file; the tests use this to change the catalogue behind an
    // open window, as another program would.
    void WriteCatalogue(const std::vector<TEntry>& entries) const
    {
        SaveSettings(*Catalogue(entries));
    }

    // Reads the file from disk on every call, apart from what any open window holds.
    QStringList FileNames() const
    {
        return NamesOf(ReadCatalogue(Ini)->Apps());
    }

    static QStringList NamesOf(const TAppList& apps)
    {
        QStringList names;
        for (const auto& app : apps)
            names << app->AppName;
        return names;
    }

    // Replaces any windows opened before, closing them.
    TfrmMain* Open()
    {
        Windows = OpenCatalogueWindows(Ini);
        return Windows->frmMain.get();
    }

    QTemporaryDir FDir;
    QString Root;
    QString Ini;
    QString DosBoxDir;
    QString ArgsFile;
    QString ConfFile;
    std::unique_ptr<TProgramWindows> Windows;
};

TCommandLine Parsed(const QStringList& args)
{
    return ParseCommandLine(args);
}

} // namespace

class TestStartCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void consoleCommands();
    void listShowsNamesAndCategories();
    void missingCatalogueIsAnError();
    void runWithoutWindow_data();
    void runWithoutWindow();
    void secondStartRequests();
    void desktopLauncherFollowsTheEntry();
    void commandsSeeTheFileAsItIsNow();
    void twoTarviksLoseNoEdit();
    void changedFileIsNotOverwrittenBlindly_data();
    void changedFileIsNotOverwrittenBlindly();

private:
    std::unique_ptr<TSandboxHome> FHome;
};

void TestStartCommands::initTestCase()
{
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    SetDataFolder(BuildData);
    InitTranslation(QString(), QString(),
                    {QLatin1String(RuntimeDomain), QLatin1String(UnitsDomain)},
                    {QStringLiteral("-lang:en")});
}

// Each case checks the exit code and only the start of each stream; an empty expected start means
// that stream must stay empty. A refused option puts its message and then the usage text on err,
// with nothing on out.
void TestStartCommands::consoleCommands()
{
    struct TCase {
        QStringList Args;
        int Exit;
        QString OutStart; // empty: nothing on out
        QString ErrStart; // empty: nothing on err
    };
    const TCase cases[] = {
        {{"--help"}, 0, "Usage: tarvik [OPTION]...\n", ""},
        {{"--version"}, 0, "tarvik 1.7.7\n", ""},
        {{"--bogus"}, UsageExitCode, "", "tarvik: unknown option \"--bogus\"\n\nUsage: tarvik"},
        {{"--run"}, UsageExitCode, "", "tarvik: option \"--run\" needs a value\n\nUsage:"},
    };
    for (const TCase& c : cases) {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QCOMPARE(RunConsoleCommand(Parsed(c.Args), outStream, errStream), c.Exit);
        // QTextStream buffers its writes, so without the flush the strings could still be empty
        // when compared.
        outStream.flush();
        errStream.flush();
        QVERIFY2(c.OutStart.isEmpty() ? out.isEmpty() : out.startsWith(c.OutStart),
                 qPrintable(out));
        QVERIFY2(c.ErrStart.isEmpty() ? err.isEmpty() : err.startsWith(c.ErrStart),
                 qPrintable(err));
    }
}

void TestStartCommands::listShowsNamesAndCategories()
{
    TFixture fx;
    // The catalogue keeps no line break in a name; a tab and a backslash it keeps.
    fx.WriteCatalogue({{"Commander Keen", "Jump and run"},
                       {QString::fromUtf8("Größe\t\"2\" 100% C:\\"), ""},
                       {"Doom", "Shooter"}});
    // The category as stored, in every language: empty for the default category.
    for (const char* language : {"en", "de"}) {
        // The same output is expected in both languages: the category is listed as stored and is
        // never translated.
        UseLanguage(QLatin1String(language));
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QCOMPARE(RunConsoleCommand(Parsed({"--list", "--ini", fx.Ini}), outStream, errStream), 0);
        outStream.flush();
        // A tab inside a name is listed as \t and a backslash is doubled, so the tab between name
        // and category stays the only real tab. The entry without a category ends with that tab.
        QCOMPARE(out, QString::fromUtf8("Commander Keen\tJump and run\n"
                                        "Größe\\t\"2\" 100% C:\\\\\t\n"
                                        "Doom\tShooter\n"));
        QVERIFY(err.isEmpty());
    }
    // Sets English again so the tests after this one see English texts.
    UseLanguage(QStringLiteral("en"));
}

// A missing file fails the same way with or without a window: exit code 1 and the same message, on
// err for --list and through the ui for --run, and no DOSBox start.
void TestStartCommands::missingCatalogueIsAnError()
{
    TFixture fx;
    const QString missing = fx.Root + QStringLiteral("none.ini");
    const QString message =
        QStringLiteral("The catalogue file \"%1\" does not exist.").arg(missing);

    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QCOMPARE(RunConsoleCommand(Parsed({"--list", "--ini", missing}), outStream, errStream), 1);
    outStream.flush();
    errStream.flush();
    QVERIFY(out.isEmpty());
    QCOMPARE(err, message + QLatin1Char('\n'));

    TTestUi ui;
    TCaptureStarter starter;
    QCOMPARE(RunWithoutWindow(Parsed({"--ini", missing, "--run", "Doom"}), ui, starter), 1);
    QCOMPARE(ui.Messages, QStringList{message});
    QVERIFY(starter.Commands.isEmpty());
    // Nothing is written in its place.
    QVERIFY(!QFileInfo::exists(missing));
}

void TestStartCommands::runWithoutWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("started"); // the entry whose folder DOSBox starts in
    QTest::addColumn<QString>("message");

    QTest::newRow("exact name") << "Commander Keen" << 0 << "Commander Keen" << QString();
    QTest::newRow("letter case ignored") << "commander KEEN" << 0 << "Commander Keen"
                                         << QString();
    // The catalogue holds both "Doom" and "DOOM"; "DOOM" matches one entry exactly, so the match
    // ignoring case is not used.
    QTest::newRow("exact case first") << "DOOM" << 0 << "DOOM" << QString();
    // The name is given the way --list prints it, with a backslash and a t, and must find the
    // entry whose name holds a real tab.
    QTest::newRow("the listed form of a name with a tab")
        << "Tab\\there" << 0 << "Tab\there" << QString();
    QTest::newRow("accents ignored, as the search ignores them")
        << "cafe" << 0 << QString::fromUtf8("Café") << QString();
    QTest::newRow("unknown, with names that come close")
        << "Comander Ken" << 1 << QString()
        << "No entry is named \"Comander Ken\".\nNames that come close: \"Commander Keen\"";
    QTest::newRow("unknown, nothing close") << "Zork" << 1 << QString()
                                            << "No entry is named \"Zork\".";
}

void TestStartCommands::runWithoutWindow()
{
    QFETCH(QString, name);
    QFETCH(int, exit);
    QFETCH(QString, started);
    QFETCH(QString, message);

    TFixture fx;
    fx.WriteCatalogue(
        {{"Commander Keen"}, {"Doom"}, {"DOOM"}, {"Tab\there"}, {QString::fromUtf8("Café")}});
    TTestUi ui;
    TCaptureStarter starter;
    QCOMPARE(RunWithoutWindow(Parsed({"--ini", fx.Ini, "--run", name}), ui, starter), exit);
    if (started.isEmpty()) {
        QVERIFY(starter.Commands.isEmpty());
        QCOMPARE(ui.Messages, QStringList{message});
        return;
    }
    QVERIFY2(ui.Messages.isEmpty(), qPrintable(ui.Messages.join('\n')));
    QCOMPARE(starter.Commands.size(), 1);
    // The entry that ran is told by the folder DOSBox starts in. For "DOOM" the folder comes from
    // the hash of "DOOM", which differs from that of "Doom", so a start of the wrong one fails
    // here.
    const auto expected = fx.Catalogue({{started}});
    QCOMPARE(starter.WorkFolders.value(0), expected->App(0).AppPath);
    QCOMPARE(starter.Commands.value(0).Program, fx.DosBoxDir + QStringLiteral("dosbox"));
}

void TestStartCommands::secondStartRequests()
{
    TFixture fx;
    fx.WriteCatalogue({{"Commander Keen"}, {"Doom"}});
    TfrmMain* main = fx.Open();
    QVERIFY(QTest::qWaitForWindowExposed(main));

    // Activate: the window comes back from the taskbar.
    main->showMinimized();
    TInstanceRequest activate;
    QVERIFY(AnswerInstanceRequest(*main, activate).Ok);
    // Restoring a minimized window is not immediate, so QTRY polls until it has happened.
    QTRY_VERIFY(!main->isMinimized());

    // Run: the answer comes first, then the entry runs as the Run command runs it.
    TInstanceRequest run;
    run.Command = TInstanceRequest::TCommand::Run;
    run.Name = QStringLiteral("doom");
    QVERIFY(!QFile::exists(fx.ArgsFile));
    QVERIFY(AnswerInstanceRequest(*main, run).Ok);
    // The reply comes before the entry runs, so the file written by the program in DosBoxDir only
    // appears later; QTRY waits for it. The arguments must name the tarvik.conf written in Doom's
    // folder.
    QTRY_VERIFY(QFile::exists(fx.ArgsFile));
    const QString args = QString::fromUtf8(ReadFile(fx.ArgsFile));
    QVERIFY2(args.contains(fx.Catalogue({{"Doom"}})->App(0).AppPath + "tarvik.conf"),
             qPrintable(args));

    // An unknown name is refused with the message, which the window shows too.
    run.Name = QStringLiteral("Dooom");
    QString shown;
    // Set up before the request, as the message box opens while the request is answered and would
    // otherwise block the test. It records the box's label and closes it with Ok.
    TNextModal error([&](QWidget* window) {
        shown = window->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        ClickButton(window, QMessageBox::Ok);
    });
    const TInstanceReply reply = AnswerInstanceRequest(*main, run);
    QVERIFY(!reply.Ok);
    QCOMPARE(reply.Message,
             QStringLiteral("No entry is named \"Dooom\".\nNames that come close: \"Doom\""));
    QVERIFY(error.wait());
    QCOMPARE(shown, reply.Message);
}

void TestStartCommands::desktopLauncherFollowsTheEntry()
{
    TFixture fx;
    fx.WriteCatalogue({{"Commander Keen", "Jump", "Episode 1"}, {"Doom"}});
    TfrmMain* main = fx.Open();
    main->ShowAppList(QStringLiteral("Commander Keen"));

    // In the Application menu and the context menu, for a selected entry only.
    QVERIFY(Ui(main).itmApplication->actions().contains(Ui(main).actDesktopLauncher));
    QVERIFY(Ui(main).pmApps->findChild<QAction*>(QStringLiteral("piDesktopLauncher")));
    QVERIFY(Ui(main).actDesktopLauncher->isEnabled());

    // The launcher file depends on the catalogue path and the entry name, so a rename must give a
    // new file name.
    const QString keenFile = Platform::DesktopLauncherFile(
        EntryLauncherId(fx.Ini, QStringLiteral("Commander Keen")));
    TNextModal info(QMessageBox::Ok);
    Ui(main).actDesktopLauncher->trigger();
    QVERIFY(info.wait());
    QVERIFY(QFile::exists(keenFile));
    QVERIFY(QString::fromUtf8(ReadFile(keenFile)).contains("Comment=Episode 1\n"));

    // Renamed: the launcher moves to the new name.
    TNextModal edit([](QWidget* window) {
        window->findChild<QLineEdit*>(QStringLiteral("edAppName"))->setText("Keen 4");
        window->findChild<QPushButton*>(QStringLiteral("btbOK"))->click();
    });
    Ui(main).actEditProgram->trigger();
    QVERIFY(edit.wait());
    const QString keen4File =
        Platform::DesktopLauncherFile(EntryLauncherId(fx.Ini, QStringLiteral("Keen 4")));
    QVERIFY(!QFile::exists(keenFile));
    QVERIFY(QFile::exists(keen4File));
    // The launcher starts the entry by name, quoting a name that holds a space.
    QVERIFY(QString::fromUtf8(ReadFile(keen4File)).contains("--run \"Keen 4\"\n"));

    // An entry without a launcher gets none by an edit.
    main->ShowAppList(QStringLiteral("Doom"));
    TNextModal editDoom([](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("btbOK"))->click();
    });
    Ui(main).actEditProgram->trigger();
    QVERIFY(editDoom.wait());
    // Pressing OK in the edit dialog of an entry without a launcher must not create one.
    QVERIFY(!HasEntryLauncher(fx.Ini, QStringLiteral("Doom")));

    // Removed: the launcher and its icon go.
    main->ShowAppList(QStringLiteral("Keen 4"));
    // The icon path is read from the launcher's Icon= line, up to its line break, so the test can
    // check that removing the entry deletes the icon too.
    const QString iconLine =
        QString::fromUtf8(ReadFile(keen4File)).section("Icon=", 1).section('\n', 0, 0);
    QVERIFY(QFile::exists(iconLine));
    TNextModal yes(QMessageBox::Yes);
    Ui(main).actRemProgram->trigger();
    QVERIFY(yes.wait());
    QVERIFY(!QFile::exists(keen4File));
    QVERIFY(!QFile::exists(iconLine));
}

void TestStartCommands::commandsSeeTheFileAsItIsNow()
{
    TFixture fx;
    fx.WriteCatalogue({{"One", "Cat A"}, {"Two", "Cat B"}});
    TfrmMain* main = fx.Open();
    QCOMPARE(main->TabTexts(), (QStringList{"Cat A", "Cat B"}));
    Ui(main).tcCats->setCurrentIndex(1);
    QCOMPARE(main->CurApp(), QStringLiteral("Two"));

    // Another program writes the file: the next command reads it first, and the window keeps
    // its current entry.
    fx.WriteCatalogue({{"One", "Cat A"}, {"Two", "Cat B"}, {"Three", "Cat C"}});
    // Any command (here Large Icons) first rereads the file, so the new entry and its tab appear
    // while the current entry and tab stay the same.
    Ui(main).actLargeIcons->trigger();
    QCOMPARE(TFixture::NamesOf(main->Apps()), (QStringList{"One", "Two", "Three"}));
    QCOMPARE(main->TabTexts(), (QStringList{"Cat A", "Cat B", "Cat C"}));
    QCOMPARE(main->CurApp(), QStringLiteral("Two"));
    QCOMPARE(Ui(main).tcCats->currentIndex(), 1);
}

void TestStartCommands::twoTarviksLoseNoEdit()
{
    // A second Tarvik on the catalogue (one that could not reach this one) removes entries
    // while this one removes another and then closes: every removal is in the file.
    TFixture fx;
    fx.WriteCatalogue({{"One"}, {"Two"}, {"Three"}, {"Four"}});
    TfrmMain* main = fx.Open();
    // Loads, removes and saves through its own TCatalogue, like a second process that shares
    // nothing with the window.
    const auto otherRemoves = [&fx](const QString& name) {
        TCatalogue other;
        other.Folders.IniName = fx.Ini;
        LoadSettings(other);
        other.Remove(FindAppByName(other.Apps(), name));
        SaveSettings(other);
    };

    otherRemoves(QStringLiteral("Two"));
    main->ShowAppList(QStringLiteral("One"));
    TNextModal yes(QMessageBox::Yes);
    Ui(main).actRemProgram->trigger();
    QVERIFY(yes.wait());
    // The removal rereads the file before writing, so "Two", removed by the other, is gone from
    // the window and from the file as well as "One".
    QCOMPARE(TFixture::NamesOf(main->Apps()), (QStringList{"Three", "Four"}));
    QCOMPARE(fx.FileNames(), (QStringList{"Three", "Four"}));

    // Closing stores the window's own state over the file as it is now.
    otherRemoves(QStringLiteral("Three"));
    // Closing writes over the file as it is now, so the other's removal of "Three" is kept and
    // only "Four" stays.
    QVERIFY(main->close());
    QCOMPARE(fx.FileNames(), QStringList{"Four"});
}

void TestStartCommands::changedFileIsNotOverwrittenBlindly_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("inFile");
    QTest::addColumn<QStringList>("inWindow");
    // The window first holds One and Two and removes One; meanwhile the file gets Four. Reload
    // drops the removal and takes the file, so One, Two and Four.
    QTest::newRow("reload: the other change stays, the removal is dropped")
        << "&Reload" << QStringList{"One", "Two", "Four"} << QStringList{"One", "Two", "Four"};
    // Overwrite writes the window's own state: One removed, and Four, which the window never read,
    // lost too.
    QTest::newRow("overwrite: the removal is written")
        << "&Overwrite" << QStringList{"Two"} << QStringList{"Two"};
}

void TestStartCommands::changedFileIsNotOverwrittenBlindly()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, inFile);
    QFETCH(QStringList, inWindow);

    TFixture fx;
    fx.WriteCatalogue({{"One"}, {"Two"}});
    TfrmMain* main = fx.Open();
    main->ShowAppList(QStringLiteral("One"));

    // The file changes while the question of the removal is open.
    QString question;
    // The first handler rewrites the file before confirming, so the change lands between the
    // window's last read and its save. The second handler answers the question that this change
    // raises.
    TNextModal confirm([&](QWidget* window) {
        fx.WriteCatalogue({{"One"}, {"Two"}, {"Four"}});
        ClickButton(window, QMessageBox::Yes);
    });
    TNextModal choose([&](QWidget* window) {
        question = window->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        ClickText(answer)(window);
    });
    Ui(main).actRemProgram->trigger();
    QVERIFY(confirm.wait());
    QVERIFY(choose.wait());
    QVERIFY2(question.contains(QStringLiteral("was changed by another program")),
             qPrintable(question));
    QCOMPARE(fx.FileNames(), inFile);
    // After Reload the window may update later than the file, so QTRY polls.
    QTRY_COMPARE(TFixture::NamesOf(main->Apps()), inWindow);

    // Closing then keeps what the file holds.
    QVERIFY(main->close());
    QCOMPARE(fx.FileNames(), inFile);
}

QTEST_MAIN(TestStartCommands)
#include "tst_startcommands.moc"

// The Run, key mapper and plain DOSBox commands: the run configuration written, the programs,
// arguments and working folders handed to the starter, the questions and errors, DOSBox's own
// configuration created where it is missing, and the failures that must stop a start.
#include "launcher/Launcher.h"
#include "launcher/ProcessStart.h"
#include "support/FileCopy.h"
#include "support/PathUtils.h"

#include "LauncherDoubles.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace TestEnv;

namespace {

// Compared verbatim with what the Ui double records, so a change to the wording of this question
// must be made here as well.
constexpr const char* NoConfigQuestion =
    "Basic configuration file not found! Start application anyway?";

// Changes made to the entry and the global settings before a command runs.
using TSetup = std::function<void(TDosBoxApp&, TBasicSettings&)>;

} // namespace

// Lets TSetup serve as a QTest data column and be read with QFETCH; addColumn<TSetup> does not
// compile without it.
Q_DECLARE_METATYPE(TSetup)

class TLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void splitLauncherItems_data();
    void splitLauncherItems();
    void cdMountFolder_data();
    void cdMountFolder();

    void runConfiguration_data();
    void runConfiguration();
    void runCommandLine_data();
    void runCommandLine();
    void runStopsBeforeStart_data();
    void runStopsBeforeStart();
    void runWriteFailureStartsNothing();
    void runProcessFailurePropagates();
    void runClearsStaleMapper_data();
    void runClearsStaleMapper();
    void dosBoxConfigCreated_data();
    void dosBoxConfigCreated();
    void mountText_data();
    void mountText();

    void mapperFirstAndSecondStart();
    void mapperFileChoice_data();
    void mapperFileChoice();
    void mapperQuestions_data();
    void mapperQuestions();
    void mapperNeedsEntryFolder_data();
    void mapperNeedsEntryFolder();

    void plainStart_data();
    void plainStart();

private:
    QString Sub(const QString& text) const;
    // Reads tarvik.conf from FAppPath, which some rows move, so it always follows the current
    // entry folder.
    QStringList WrittenLines() const;
    std::unique_ptr<TDosBoxApp> MakeApp() const;
    // DOSBox cannot create its configuration: its home folder lies below a file.
    void BlockDosBoxHome();

    // Sub turns "<home>" into this folder; rows that let DOSBox make its configuration expect it
    // below here.
    std::unique_ptr<TSandboxHome> FHome;
    std::unique_ptr<QTemporaryDir> FDir;
    QString FRoot;    // with "/"
    QString FAppPath; // the entry's folder, with a blank and a non-ASCII letter
    QString FDosBoxPath;
    // Written by init with a relative mapperfile line, so it exists for every row that leaves it
    // named.
    QString FConfFile;
    // init does not write it; rows that want a language= line or -lang write it themselves.
    QString FLangFile;
    // Exists from init, but FSettings.MapperFile names a missing file until a row points it here.
    QString FMapperFile;
    TBasicSettings FSettings;
    std::unique_ptr<TDosBoxApp> FApp;
    // Test double from LauncherDoubles: rows read Questions, Errors and Changes from it and set
    // Answer to steer the question.
    TTestUi FUi;
    // Captures programs, arguments and working folders instead of starting DOSBox, so runs leave
    // no process behind.
    TCaptureStarter FStarter;
    // Set by BlockDosBoxHome; cleanup resets it first, before the temporary folder its value
    // points into is deleted.
    std::unique_ptr<TEnvVar> FBlockedHome;
};

void TLauncherTest::initTestCase()
{
}

void TLauncherTest::init()
{
    // Every row gets a fresh sandbox home, temporary folder, settings, entry and doubles, so files
    // and answers of one row never reach the next.
    FHome = std::make_unique<TSandboxHome>();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // Ends in "/", so every path below is built by plain concatenation, as in FRoot + "gone/".
    FRoot = FDir->path() + QLatin1Char('/');
    // The blank and the Ä make the run configuration quote the mount, giving MOUNT C "<app>".
    FAppPath = FRoot + QString::fromUtf8("DOS Games/Doom Ä/");
    FDosBoxPath = FRoot + QStringLiteral("DOS Box/");
    FConfFile = FRoot + QStringLiteral("dosbox conf/dosbox-0.74.conf");
    FLangFile = FRoot + QStringLiteral("dosbox conf/german.lng");
    FMapperFile = FRoot + QStringLiteral("dosbox conf/mapper-0.74.map");
    QVERIFY(QDir().mkpath(FAppPath));
    QVERIFY(QDir().mkpath(FDosBoxPath));
    // The real DOSBox under a folder name with a blank; the tests here only capture its
    // command lines.
    QVERIFY(QFile::link(QStringLiteral("/usr/bin/dosbox"), FDosBoxPath + QStringLiteral("dosbox")));
    // Names the mapper relative to this file's folder, where FMapperFile lies;
    // mapperFirstAndSecondStart relies on that lookup.
    QVERIFY(WriteFile(FConfFile, "[sdl]\r\nmapperfile=mapper-0.74.map\r\n"));
    // These bytes are what mapperFileChoice expects to find in a copied appmapper.map.
    QVERIFY(WriteFile(FMapperFile, "key_esc \"key 27\"\n"));

    // Global settings whose language and mapper files do not exist, automatic keyboard layout.
    FSettings = TBasicSettings();
    FSettings.DosBoxPath = FDosBoxPath;
    FSettings.RootPath = FRoot;
    FSettings.ConfFile = FConfFile;
    FSettings.LangFile = FLangFile; // not written: does not exist
    // A missing mapper means a plain run writes no mapperfile line; rows that want one set
    // FMapperFile.
    FSettings.MapperFile = FRoot + QStringLiteral("no such.map");
    FApp = MakeApp();
    FUi = TTestUi();
    // Fresh doubles, so the recorded questions, errors and command lines start empty in every row.
    FStarter = TCaptureStarter();
    QVERIFY(QDir().mkpath(FRoot + QStringLiteral("current")));
    // An empty current folder lets runStopsBeforeStart and mapperNeedsEntryFolder show that
    // nothing was written relative to it.
    QVERIFY(QDir::setCurrent(FRoot + QStringLiteral("current")));
}

void TLauncherTest::cleanup()
{
    // Leaves the current folder before FDir is deleted, since that folder lies inside it.
    QDir::setCurrent(QDir::tempPath());
    FBlockedHome.reset();
    FApp.reset();
    FDir.reset();
    FHome.reset();
}

// A plain entry: C: mounted, the default commands, DOOM.EXE, 16 MB, automatic cycles.
std::unique_ptr<TDosBoxApp> TLauncherTest::MakeApp() const
{
    auto app = std::make_unique<TDosBoxApp>(FConfFile, 437);
    app->AppName = QStringLiteral("Doom");
    app->AppPath = FAppPath;
    app->HardDrv = QLatin1Char('C');
    app->Commands = DefaultCommands(QLatin1Char('C'));
    app->AppFile = QStringLiteral("DOOM.EXE");
    app->Parameters.clear();
    app->MemSize = 16;
    // Speed 0 writes cycles=auto; the rows show 25000 giving "cycles=fixed 25000", 1000000 giving
    // "cycles=max" and -1 giving no cycles line.
    app->Speed = 0;
    app->FullScreen = false;
    app->MixerChannels.clear();
    app->MountCd = false;
    // Adds the EXIT line after the program; "no program, no exit" turns it off.
    app->AutoEnd = true;
    app->AppMapper.clear();
    return app;
}

void TLauncherTest::BlockDosBoxHome()
{
    // HOME then points below a plain file, so no folder can be made under it and DOSBox cannot
    // write a configuration of its own.
    QVERIFY(WriteFile(FRoot + QStringLiteral("a file"), "x"));
    FBlockedHome = std::make_unique<TEnvVar>("HOME", FRoot + QStringLiteral("a file/home"));
}

// <app>, <root>, <dosbox>, <conf>, <lang>, <mapper> in expected texts.
QString TLauncherTest::Sub(const QString& text) const
{
    QString result = text;
    result.replace(QStringLiteral("<app>"), FAppPath);
    result.replace(QStringLiteral("<root>"), FRoot);
    result.replace(QStringLiteral("<dosbox>"), FDosBoxPath + QStringLiteral("dosbox"));
    result.replace(QStringLiteral("<conf>"), FConfFile);
    result.replace(QStringLiteral("<lang>"), FLangFile);
    result.replace(QStringLiteral("<mapper>"), FMapperFile);
    result.replace(QStringLiteral("<home>"), FHome->home());
    return result;
}

// The run configuration in the entry's folder, line by line; checks the CR LF ending too.
QStringList TLauncherTest::WrittenLines() const
{
    const QByteArray data = ReadFile(FAppPath + QStringLiteral("tarvik.conf"));
    // A marker line instead of the content makes the comparison fail visibly when the final CR LF
    // is missing.
    if (!data.endsWith("\r\n"))
        return {QStringLiteral("<not CR LF terminated>")};
    QStringList lines = QString::fromUtf8(data).split(QStringLiteral("\r\n"));
    // Splitting "[sdl]\r\nEXIT\r\n" gives "[sdl]", "EXIT" and an empty last piece; that piece is
    // dropped.
    lines.removeLast();
    return lines;
}

// --- splitting and the CD folder -------------------------------------------------------------

void TLauncherTest::splitLauncherItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("empty") << "" << QStringList();
    // Blanks and control characters alone give no item at all, not one empty item.
    QTest::newRow("blanks and control characters only") << " \t\r\n " << QStringList();
    QTest::newRow("default commands") << "C:;\"CD \\\"" << QStringList({"C:", "CD \\"});
    QTest::newRow("empty item kept") << "a;;b" << QStringList({"a", "", "b"});
    QTest::newRow("final ; adds nothing") << "a;" << QStringList({"a"});
    QTest::newRow("leading blanks and control characters dropped")
        << "  \tx;\r\n y" << QStringList({"x", "y"});
    // Unquoted items keep trailing blanks ("ab "), while a quoted item loses the blanks between
    // its closing quote and the ';' (next row).
    QTest::newRow("unquoted trailing blanks kept") << "ab ;c" << QStringList({"ab ", "c"});
    // Inside quotes ';' does not split and a doubled quote stands for one: "ECHO ""x""" gives ECHO
    // "x".
    QTest::newRow("quoted ; and doubled quote")
        << "\"ECHO a;b\";\"ECHO \"\"x\"\"\"" << QStringList({"ECHO a;b", "ECHO \"x\""});
    QTest::newRow("quoted trailing blanks before ; dropped")
        << "\"SB 50:50\"  ;\"FM 0:0\"" << QStringList({"SB 50:50", "FM 0:0"});
    QTest::newRow("text after closing quote dropped") << "\"ab\"cd;e" << QStringList({"ab", "e"});
    QTest::newRow("two quotes give an empty item") << "\"\";x" << QStringList({"", "x"});
    // Without a closing quote the item is kept with its opening quote.
    QTest::newRow("unclosed quote kept as it stands") << "\"abc" << QStringList({"\"abc"});
}

void TLauncherTest::splitLauncherItems()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    // Commands and MixerChannels both go through this split, as the runConfiguration rows with
    // a;;b and mixer items show.
    QCOMPARE(SplitLauncherItems(text), items);
}

void TLauncherTest::cdMountFolder_data()
{
    QTest::addColumn<QString>("cdPath");
    QTest::addColumn<QString>("folder");
    QTest::newRow("Linux drive list") << "GAMES (/media/cdrom/)" << "/media/cdrom/";
    QTest::newRow("Windows drive list") << "GAMES (E:\\)" << "E:\\";
    // With this row and the next, a rule that just takes the first "(" or the last "(" fails one
    // of them.
    QTest::newRow("label with parentheses") << "DISC (1) (/media/cd/)" << "/media/cd/";
    QTest::newRow("mount point with parentheses") << "X (/media/u/x (1)/)" << "/media/u/x (1)/";
    QTest::newRow("no parentheses") << "/mnt/cd/" << "/mnt/cd/";
    // Empty drive text gives an empty folder rather than failing.
    QTest::newRow("empty") << "" << "";
}

void TLauncherTest::cdMountFolder()
{
    QFETCH(QString, cdPath);
    QFETCH(QString, folder);
    QCOMPARE(CdMountFolder(cdPath), folder);
}

// --- Run --------------------------------------------------------------------------------------

void TLauncherTest::runConfiguration_data()
{
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<QString>("lines"); // joined by "|"

    // Written before the autoexec for the plain entry: fullscreen, memsize 16, automatic cycles
    // and an automatic keyboard layout.
    const QString head = "[sdl]|fullscreen=false|[dosbox]|memsize=16|[cpu]|cycles=auto|[dos]"
                         "|keyboardlayout=auto|[autoexec]";
    const QString mount = "MOUNT C \"<app>\"|C:|CD \\";
    // The program line is the program, a blank and its parameters; with none it ends in a blank,
    // as ".\DOOM.EXE ". A program without a folder gets ".\" in front.
    QTest::newRow("plain entry") << TSetup([](TDosBoxApp&, TBasicSettings&) {})
                                           << head + "|" + mount + "|.\\DOOM.EXE |EXIT";
    QTest::newRow("fixed cycles")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.Speed = 25000; })
        << "[sdl]|fullscreen=false|[dosbox]|memsize=16|[cpu]|cycles=fixed 25000|[dos]"
           "|keyboardlayout=auto|[autoexec]|" + mount + "|.\\DOOM.EXE |EXIT";
    QTest::newRow("maximum cycles")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.Speed = 1000000; })
        << "[sdl]|fullscreen=false|[dosbox]|memsize=16|[cpu]|cycles=max|[dos]"
           "|keyboardlayout=auto|[autoexec]|" + mount + "|.\\DOOM.EXE |EXIT";
    // Speed -1 and MemSize 0 write no value, yet the [dosbox] and [cpu] headers stay.
    QTest::newRow("preset cycles, no memory size")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.Speed = -1; a.MemSize = 0; })
        << "[sdl]|fullscreen=false|[dosbox]|[cpu]|[dos]|keyboardlayout=auto|[autoexec]|" + mount
               + "|.\\DOOM.EXE |EXIT";
    // The language file now exists, so language= appears under [dosbox]; the mapper now exists, so
    // mapperfile= follows fullscreen under [sdl].
    QTest::newRow("language, layout, full screen, mapper")
        << TSetup([this](TDosBoxApp& a, TBasicSettings& s) {
               QVERIFY(WriteFile(FLangFile, ":MSG\nx\n.\n"));
               s.KeyLayout = QStringLiteral("GR");
               s.MapperFile = FMapperFile;
               a.FullScreen = true;
               a.MemSize = 64;
           })
        << "[sdl]|fullscreen=true|mapperfile=<mapper>|[dosbox]|language=<lang>|memsize=64|[cpu]"
           "|cycles=auto|[dos]|keyboardlayout=GR|[autoexec]|" + mount + "|.\\DOOM.EXE |EXIT";
    // Batch files start with CALL so the autoexec returns from them and the EXIT after it still
    // runs.
    QTest::newRow("batch file upper case")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.AppFile = QStringLiteral("START.BAT"); })
        << head + "|" + mount + "|CALL .\\START.BAT |EXIT";
    // A "/" in the stored name is written as "\", and a name with a folder gets no ".\" prefix.
    QTest::newRow("program in a subfolder, stored with \"/\"")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.AppFile = QStringLiteral("BIN/PLAY.EXE"); })
        << head + "|" + mount + "|BIN\\PLAY.EXE |EXIT";
    // The .BAT test ignores case (".Bat"), and the name keeps its own case.
    QTest::newRow("batch file mixed case with parameters")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.AppFile = QStringLiteral("GAME\\start.Bat");
               a.Parameters = QStringLiteral("-fast 2");
           })
        << head + "|" + mount + "|CALL GAME\\start.Bat -fast 2|EXIT";
    QTest::newRow("not a batch file")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.AppFile = QStringLiteral("SETUP.COM"); })
        << head + "|" + mount + "|.\\SETUP.COM |EXIT";
    // With no program and AutoEnd off, the configuration ends with the commands.
    QTest::newRow("no program, no exit")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.AppFile.clear();
               a.AutoEnd = false;
           })
        << head + "|" + mount;
    // Mixer lines sit right after the mount and before the commands, one MIXER line per item.
    QTest::newRow("mixer lines after the mount")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.MixerChannels = QStringLiteral("\"SB 50:50\";\"FM 0:0\"");
           })
        << head + "|MOUNT C \"<app>\"|MIXER SB 50:50|MIXER FM 0:0|C:|CD \\|.\\DOOM.EXE |EXIT";
    // The empty item between the two ';' still gives a line, "MIXER " with nothing after the
    // blank.
    QTest::newRow("empty mixer item")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.MixerChannels = QStringLiteral("\"SB 50:50\";;");
           })
        << head + "|MOUNT C \"<app>\"|MIXER SB 50:50|MIXER |C:|CD \\|.\\DOOM.EXE |EXIT";
    // The IMGMOUNT line takes CdPath with its trailing blank, then " -t cdrom", hence the two
    // blanks; CD audio mixing follows the CD mount, and the CD drive is D unless set.
    QTest::newRow("CD audio volume after the CD image")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = true;
               a.CdPath = FRoot + QStringLiteral("cd/game.iso ");
               QVERIFY(WriteFile(FRoot + QStringLiteral("cd/game.iso"), "iso"));
               a.MixerChannels = QStringLiteral("\"CDAUDIO 30:40\"");
           })
        << head + "|MOUNT C \"<app>\"|IMGMOUNT D <root>cd/game.iso  -t cdrom|MIXER CDAUDIO 30:40"
               "|C:|CD \\|.\\DOOM.EXE |EXIT";
    QTest::newRow("commands a;;b")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.Commands = QStringLiteral("a;;b"); })
        << head + "|MOUNT C \"<app>\"|a||b|.\\DOOM.EXE |EXIT";
    // An image name holding a blank stays in its quotes, and CdDrv E moves the mount to E.
    QTest::newRow("two CD images")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = true;
               a.CdDrv = QLatin1Char('E');
               a.CdPath = QStringLiteral("\"%1cd images/one.iso\" %1cd/two.iso ").arg(FRoot);
               QVERIFY(WriteFile(FRoot + QStringLiteral("cd images/one.iso"), "iso"));
               QVERIFY(WriteFile(FRoot + QStringLiteral("cd/two.iso"), "iso"));
           })
        << head + "|MOUNT C \"<app>\"|IMGMOUNT E \"<root>cd images/one.iso\" <root>cd/two.iso"
               "  -t cdrom|C:|CD \\|.\\DOOM.EXE |EXIT";
    // A relative name is checked against the entry's folder and written as it stands; DOSBox
    // starts in that folder.
    QTest::newRow("CD image named from the entry's folder")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = true;
               a.CdPath = QStringLiteral("CD/GAME.ISO ");
               QVERIFY(WriteFile(FAppPath + QStringLiteral("CD/GAME.ISO"), "iso"));
           })
        << head + "|MOUNT C \"<app>\"|IMGMOUNT D CD/GAME.ISO  -t cdrom|C:|CD \\|.\\DOOM.EXE |EXIT";
    // A DOS path is not checked on the host; DOSBox looks for it on drive C.
    QTest::newRow("CD image on the DOS drive, found by DOSBox")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = true;
               a.CdPath = QStringLiteral("C:\\CD\\GAME.ISO ");
           })
        << head + "|MOUNT C \"<app>\"|IMGMOUNT D C:\\CD\\GAME.ISO  -t cdrom|C:|CD \\|.\\DOOM.EXE"
               " |EXIT";
    // An image list of blanks only mounts no CD and raises no error.
    QTest::newRow("CD mount without images mounts nothing")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = true;
               a.CdPath = QStringLiteral(" ");
           })
        << head + "|MOUNT C \"<app>\"|C:|CD \\|.\\DOOM.EXE |EXIT";
    // Only the folder inside the parentheses of the drive list text is mounted.
    QTest::newRow("physical CD from the drive list")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = false;
               a.CdPath = QStringLiteral("GAMES (/media/cdrom/)");
           })
        << head + "|MOUNT C \"<app>\"|MOUNT D /media/cdrom/ -t cdrom|C:|CD \\|.\\DOOM.EXE |EXIT";
    // A mount point with a blank is quoted, like the entry's folder.
    QTest::newRow("physical CD mounted with a blank")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = false;
               a.CdPath = QStringLiteral("MY DISC (/media/u/MY DISC/)");
           })
        << head + "|MOUNT C \"<app>\"|MOUNT D \"/media/u/MY DISC/\" -t cdrom|C:|CD \\|.\\DOOM.EXE |EXIT";
    QTest::newRow("physical CD without parentheses")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = false;
               a.CdPath = QStringLiteral("/mnt/cd/");
           })
        << head + "|MOUNT C \"<app>\"|MOUNT D /mnt/cd/ -t cdrom|C:|CD \\|.\\DOOM.EXE |EXIT";
    // Each '%' is doubled in host paths ("100%" gives "100%%", "b%c" gives "b%%c"); FAppPath
    // follows the new folder so Sub and the working folder check match.
    QTest::newRow("percent signs and a tab in host paths")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.AppPath = FRoot + QStringLiteral("100% Spiel\t2/");
               QVERIFY(QDir().mkpath(a.AppPath));
               FAppPath = a.AppPath;
               a.MountCd = true;
               a.IsoImage = true;
               a.CdPath = QStringLiteral("\"%1cd/50% off.iso\" %1cd/b%c.iso ").arg(FRoot);
               QVERIFY(WriteFile(FRoot + QStringLiteral("cd/50% off.iso"), "iso"));
               QVERIFY(WriteFile(FRoot + QStringLiteral("cd/b%c.iso"), "iso"));
           })
        << head + "|MOUNT C \"<root>100%% Spiel\t2/\"|IMGMOUNT D \"<root>cd/50%% off.iso\" "
               "<root>cd/b%%c.iso  -t cdrom|C:|CD \\|.\\DOOM.EXE |EXIT";
    QTest::newRow("tab in a physical CD's mount point")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = false;
               a.CdPath = QStringLiteral("CD (/media/a\tb/)");
           })
        << head + "|MOUNT C \"<app>\"|MOUNT D \"/media/a\tb/\" -t cdrom|C:|CD \\|.\\DOOM.EXE |EXIT";
    // A folder name without blanks is mounted unquoted, and the drive letter comes from HardDrv.
    QTest::newRow("other hard drive, folder without blank")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.AppPath = FRoot + QStringLiteral("plain/");
               QVERIFY(QDir().mkpath(a.AppPath));
               FAppPath = a.AppPath;
               a.HardDrv = QLatin1Char('G');
               a.Commands = DefaultCommands(QLatin1Char('G'));
           })
        << head + "|MOUNT G <app>|G:|CD \\|.\\DOOM.EXE |EXIT";
}

void TLauncherTest::runConfiguration()
{
    QFETCH(TSetup, setup);
    QFETCH(QString, lines);
    setup(*FApp, FSettings);
    // A failed QVERIFY only returns from the setup lambda, so the row has to stop here by itself.
    if (QTest::currentTestFailed())
        return;
    TLauncher launcher(FUi, FStarter);
    // Run gives false here, because MakeApp does not set AutoClose to true; runClearsStaleMapper
    // sets it and gets true.
    QCOMPARE(launcher.Run(*FApp, FSettings), false);
    QCOMPARE(WrittenLines(), Sub(lines).split(QLatin1Char('|')));
    QCOMPARE(FUi.Questions, QStringList());
    QCOMPARE(FUi.Errors, QStringList());
    // DOSBox starts in the entry's folder, which is what lets relative image names such as
    // CD/GAME.ISO resolve.
    QCOMPARE(FStarter.WorkFolders, QStringList({FAppPath}));
}

void TLauncherTest::runCommandLine_data()
{
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<QString>("question"); // empty: none
    QTest::addColumn<QString>("command");  // program and arguments joined by "|"

    // The global or own configuration comes first and the run configuration last, so DOSBox reads
    // the run values after the others.
    QTest::newRow("global configuration")
        << TSetup([](TDosBoxApp&, TBasicSettings&) {}) << ""
        << "<dosbox>|-conf|<conf>|-conf|<app>tarvik.conf";
    // HideCon adds -noconsole ahead of all the -conf options.
    QTest::newRow("console hidden")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) { s.HideCon = true; }) << ""
        << "<dosbox>|-noconsole|-conf|<conf>|-conf|<app>tarvik.conf";
    // With AppConfig, the entry's dosbox.conf takes the place of the global file.
    QTest::newRow("own configuration")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.AppConfig = true;
               QVERIFY(WriteFile(FAppPath + QStringLiteral("dosbox.conf"), "[sdl]\r\n"));
           })
        << "" << "<dosbox>|-conf|<app>dosbox.conf|-conf|<app>tarvik.conf";
    // Going on without the entry's own configuration, DOSBox gets the global one, not its
    // built-in defaults.
    QTest::newRow("own configuration missing, global passed on Yes")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.AppConfig = true; })
        << "Basic configuration file not found:\n<app>dosbox.conf\nStart application anyway?"
        << "<dosbox>|-conf|<conf>|-conf|<app>tarvik.conf";
    // On Yes the start goes on with the run configuration alone.
    QTest::newRow("no configuration, DOSBox cannot make one, answered Yes")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile.clear();
               BlockDosBoxHome();
           })
        << NoConfigQuestion << "<dosbox>|-conf|<app>tarvik.conf";
    // The question names only the entry's own file; the global file is gone too, so nothing but
    // the run configuration is passed.
    QTest::newRow("own and global configuration missing")
        << TSetup([this](TDosBoxApp& a, TBasicSettings& s) {
               a.AppConfig = true;
               s.ConfFile = s.RootPath + QStringLiteral("gone.conf");
               BlockDosBoxHome();
           })
        << "Basic configuration file not found:\n<app>dosbox.conf\nStart application anyway?"
        << "<dosbox>|-conf|<app>tarvik.conf";
    QTest::newRow("DOSBox folder without blank")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.DosBoxPath = FRoot + QStringLiteral("dosbox/");
               QVERIFY(QDir().mkpath(s.DosBoxPath));
               QVERIFY(QFile::link(QStringLiteral("/usr/bin/dosbox"), s.DosBoxPath + "dosbox"));
           })
        << "" << "<root>dosbox/dosbox|-conf|<conf>|-conf|<app>tarvik.conf";
    // Characters that a command line in one string could not carry reach DOSBox unchanged.
    QTest::newRow("double quote, tab and blanks in file names")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               // Arguments go over as a list, so the quote and the tab need no escaping to reach
               // DOSBox.
               s.DosBoxPath = FRoot + QStringLiteral("DOS \"Box\"\t2/");
               QVERIFY(QDir().mkpath(s.DosBoxPath));
               QVERIFY(QFile::link(QStringLiteral("/usr/bin/dosbox"), s.DosBoxPath + "dosbox"));
               s.ConfFile = FRoot + QStringLiteral("my \"best\"\tconf.conf");
               QVERIFY(WriteFile(s.ConfFile, "[sdl]\r\n"));
           })
        << ""
        << "<root>DOS \"Box\"\t2/dosbox|-conf|<root>my \"best\"\tconf.conf|-conf|<app>tarvik.conf";
}

void TLauncherTest::runCommandLine()
{
    QFETCH(TSetup, setup);
    QFETCH(QString, question);
    QFETCH(QString, command);
    setup(*FApp, FSettings);
    if (QTest::currentTestFailed())
        return;
    TLauncher launcher(FUi, FStarter);
    launcher.Run(*FApp, FSettings);
    QCOMPARE(FUi.Questions, question.isEmpty() ? QStringList() : QStringList({Sub(question)}));
    QCOMPARE(FStarter.CommandLines, QStringList({Sub(command)}));
    QCOMPARE(FStarter.WorkFolders, QStringList({FAppPath}));
    // No row here leads DOSBox to make a configuration, so the settings are never reported as
    // changed.
    QCOMPARE(FUi.Changes, 0);
    // The files it names are there.
    const TCommand& started = FStarter.Commands.value(0);
    QVERIFY(QFile::exists(started.Program));
    // Stops one short of the end, so every "-conf" is checked against the file named right after
    // it.
    for (qsizetype i = 0; i + 1 < started.Arguments.size(); ++i) {
        if (started.Arguments.at(i) == QLatin1String("-conf"))
            QVERIFY2(QFile::exists(started.Arguments.at(i + 1)), qPrintable(started.Arguments.at(i + 1)));
    }
}

void TLauncherTest::runStopsBeforeStart_data()
{
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("written");

    QTest::newRow("no configuration, DOSBox cannot make one, answered No")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile.clear();
               BlockDosBoxHome();
               FUi.Answer = false;
           })
        << NoConfigQuestion << "" << false;
    QTest::newRow("missing global configuration named elsewhere, answered No")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile = FRoot + QStringLiteral("my confs/gone.conf");
               FUi.Answer = false;
           })
        << "Basic configuration file not found:\n<root>my confs/gone.conf\nStart application anyway?"
        << "" << false;
    QTest::newRow("missing own configuration, answered No")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.AppConfig = true;
               FUi.Answer = false;
           })
        << "Basic configuration file not found:\n<app>dosbox.conf\nStart application anyway?"
        << "" << false;
    QTest::newRow("missing entry folder")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.AppPath = FRoot + QStringLiteral("gone/");
           })
        << "" << "Application path not found:\n<root>gone/" << false;
    QTest::newRow("entry without folder")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.AppPath.clear(); })
        << "" << "Application path not found:\n" << false;
    QTest::newRow("folder name DOSBox cannot mount")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.AppPath = FRoot + QStringLiteral("The \"Best\" Game/");
               QVERIFY(QDir().mkpath(a.AppPath));
           })
        << "" << "DOSBox cannot mount the folder\n<root>The \"Best\" Game/\nbecause its name "
                 "holds a double quote or a line break. Please rename the folder." << false;
    QTest::newRow("missing CD image")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = true;
               a.CdPath = QStringLiteral("%1cd/one.iso \"%1cd/disc two.iso\" ").arg(FRoot);
               QVERIFY(WriteFile(FRoot + QStringLiteral("cd/one.iso"), "iso"));
           })
        << "" << "CD image not found:\n<root>cd/disc two.iso" << false;
    QTest::newRow("missing CD image, named from the entry's folder")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) {
               a.MountCd = true;
               a.IsoImage = true;
               a.CdPath = QStringLiteral("GAME.ISO ");
           })
        << "" << "CD image not found:\n<app>GAME.ISO" << false;
    QTest::newRow("missing DOSBox program")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) { s.DosBoxPath = s.RootPath; })
        << "" << "dosbox not found! Please adjust your global settings!" << true;
    QTest::newRow("no DOSBox folder")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) { s.DosBoxPath.clear(); })
        << "" << "dosbox not found! Please adjust your global settings!" << true;
}

void TLauncherTest::runStopsBeforeStart()
{
    QFETCH(TSetup, setup);
    QFETCH(QString, question);
    QFETCH(QString, error);
    QFETCH(bool, written);
    // With AutoClose true, the false result shows Run stopped; an unset flag would give false
    // anyway.
    FApp->AutoClose = true;
    setup(*FApp, FSettings);
    if (QTest::currentTestFailed())
        return;
    TLauncher launcher(FUi, FStarter);
    QCOMPARE(launcher.Run(*FApp, FSettings), false);
    QCOMPARE(FUi.Questions, question.isEmpty() ? QStringList() : QStringList({Sub(question)}));
    QCOMPARE(FUi.Errors, error.isEmpty() ? QStringList() : QStringList({Sub(error)}));
    QCOMPARE(FStarter.CommandLines, QStringList());
    // Only the two rows without a DOSBox program still write the run configuration; every other
    // row stops before writing.
    QCOMPARE(QFile::exists(RunConfigFile(*FApp)), written);
    // Nothing lands in the folder the program was started from.
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList());
}

void TLauncherTest::runWriteFailureStartsNothing()
{
    // A folder in the place of the run configuration: no user, root included, can write it.
    QVERIFY(QDir().mkpath(FAppPath + QStringLiteral("tarvik.conf")));
    FApp->AutoClose = true;
    TLauncher launcher(FUi, FStarter);
    // The EFileError leaves Run uncaught and is not turned into an error message, and nothing is
    // started.
    QVERIFY_THROWS_EXCEPTION(EFileError, launcher.Run(*FApp, FSettings));
    QCOMPARE(FStarter.CommandLines, QStringList());
    QCOMPARE(FUi.Errors, QStringList());
}

void TLauncherTest::runProcessFailurePropagates()
{
    // A DOSBox program that cannot be executed: the real start fails with the system's text,
    // and AutoClose is not reported.
    FSettings.DosBoxPath = FRoot + QStringLiteral("broken/");
    // A file without execute permission, so the real starter's exec fails with Permission denied.
    QVERIFY(WriteFile(FSettings.DosBoxPath + QStringLiteral("dosbox"), "not a program"));
    QVERIFY(QFile::setPermissions(FSettings.DosBoxPath + QStringLiteral("dosbox"),
                                  QFile::ReadOwner | QFile::WriteOwner));
    FApp->AutoClose = true;
    // The real starter, since the capturing double cannot fail like a system start.
    TSystemProcessStarter starter;
    TLauncher launcher(FUi, starter);
    bool closes = false;
    try {
        closes = launcher.Run(*FApp, FSettings);
        // Reached only when Run returns normally instead of throwing.
        QFAIL("no EProcessError");
    } catch (const EProcessError& e) {
        // The system's text, and which program in which folder failed.
        const QString head = QStringLiteral("The program \"%1dosbox\" could not be started in "
                                            "the folder \"%2\":\n")
                                 .arg(FSettings.DosBoxPath, FAppPath);
        // For example: The program "<root>broken/dosbox" could not be started in the folder
        // "<app>": then a line break, the system's text, ending in ": Permission denied".
        QVERIFY2(e.Message().startsWith(head) && e.Message().endsWith(": Permission denied"),
                 qPrintable(e.Message()));
    }
    QVERIFY(!closes);
    // No process id was recorded, since no process ever ran.
    QCOMPARE(starter.LastProcessId(), qint64(0));
}

void TLauncherTest::runClearsStaleMapper_data()
{
    QTest::addColumn<bool>("globalMapper");
    QTest::addColumn<QString>("mapperLine");
    QTest::newRow("global mapper present") << true << "mapperfile=<mapper>";
    QTest::newRow("no global mapper") << false << "";
}

void TLauncherTest::runClearsStaleMapper()
{
    QFETCH(bool, globalMapper);
    QFETCH(QString, mapperLine);
    if (globalMapper)
        FSettings.MapperFile = FMapperFile;
    // The entry's mapper names a file that does not exist; Run clears it and writes the global
    // mapper, or no mapperfile line.
    FApp->AppMapper = FAppPath + QStringLiteral("deleted.map");
    FApp->AutoClose = true;
    TLauncher launcher(FUi, FStarter);
    // AutoClose is set, so a start that succeeds returns true.
    QCOMPARE(launcher.Run(*FApp, FSettings), true);
    QCOMPARE(FApp->AppMapper, QString());
    QStringList expected({"[sdl]", "fullscreen=false"});
    if (!mapperLine.isEmpty())
        expected << Sub(mapperLine);
    expected << QStringLiteral("[dosbox]");
    // Only the leading lines are compared, up to [dosbox], where a mapperfile line would sit.
    QCOMPARE(WrittenLines().mid(0, expected.size()), expected);

    // An own mapper file that exists wins over the global one and stays.
    const QString own = FAppPath + QStringLiteral("own.map");
    QVERIFY(WriteFile(own, "x"));
    FApp->AppMapper = own;
    launcher.Run(*FApp, FSettings);
    QCOMPARE(FApp->AppMapper, own);
    QCOMPARE(WrittenLines().value(2), QStringLiteral("mapperfile=") + own);
}

// DOSBox makes its own configuration where none is named or the named one is gone, and the
// settings take it (the caller is told to save them); a start then asks nothing.
void TLauncherTest::dosBoxConfigCreated_data()
{
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("conf");     // afterwards
    QTest::addColumn<QString>("mapper");   // afterwards
    QTest::addColumn<QString>("lang");     // afterwards
    QTest::addColumn<QString>("question"); // empty: none

    // The names the DOSBox at /usr/bin/dosbox gives the files it makes in the sandbox home.
    const QString created = "<home>.dosbox/dosbox-0.74-3.conf";
    const QString createdMapper = "<home>.dosbox/mapper-0.74-3.map";
    QTest::newRow("none named")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile.clear();
               s.MapperFile.clear();
               s.LangFile.clear();
           })
        << true << created << createdMapper << "" << "";
    // A file of another version in DOSBox's own folder gives way to the newly made one, and its
    // mapper is replaced too.
    QTest::newRow("an older version's file in DOSBox's folder")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile = FHome->home() + QStringLiteral(".dosbox/dosbox-0.74.conf");
               s.MapperFile = FHome->home() + QStringLiteral(".dosbox/mapper-0.74.map");
           })
        << true << created << createdMapper << "" << "";
    // An existing language file stays named while the configuration and mapper are replaced.
    QTest::newRow("existing language file kept")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile.clear();
               QVERIFY(WriteFile(FLangFile, ":MSG\nx\n.\n"));
           })
        << true << created << createdMapper << "<lang>" << "";
    // A missing file outside DOSBox's folder is not replaced: the name stays and the user is
    // asked.
    QTest::newRow("a missing file the user keeps elsewhere stays named")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile = FRoot + QStringLiteral("my confs/gone.conf");
           })
        << false << "<root>my confs/gone.conf" << "<root>no such.map" << "<lang>"
        << "Basic configuration file not found:\n<root>my confs/gone.conf\nStart application anyway?";
    QTest::newRow("existing configuration")
        << TSetup([](TDosBoxApp&, TBasicSettings&) {}) << false << "<conf>" << "<root>no such.map"
        << "<lang>" << "";
    // With HOME blocked nothing can be made, so ConfFile stays empty and the question comes.
    QTest::newRow("DOSBox cannot write it")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile.clear();
               BlockDosBoxHome();
           })
        << false << "" << "<root>no such.map" << "<lang>" << NoConfigQuestion;
    // Without a DOSBox program there is nothing to make the configuration, and no start follows.
    QTest::newRow("no DOSBox in the DOSBox folder")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile.clear();
               s.DosBoxPath = FRoot;
           })
        << false << "" << "<root>no such.map" << "<lang>" << NoConfigQuestion;
}

void TLauncherTest::dosBoxConfigCreated()
{
    QFETCH(TSetup, setup);
    QFETCH(bool, changed);
    QFETCH(QString, conf);
    QFETCH(QString, mapper);
    QFETCH(QString, lang);
    QFETCH(QString, question);
    setup(*FApp, FSettings);
    if (QTest::currentTestFailed())
        return;
    // Taken before Run, since only rows with a DOSBox program can reach a start.
    const bool dosBoxThere = FileExists(DosBoxProgramFile(FSettings));
    TLauncher launcher(FUi, FStarter);
    launcher.Run(*FApp, FSettings);
    // Changes counts the times the caller is told to save the settings: once when DOSBox made its
    // file, never otherwise.
    QCOMPARE(FUi.Changes, changed ? 1 : 0);
    QCOMPARE(FSettings.ConfFile, Sub(conf));
    QCOMPARE(FSettings.MapperFile, Sub(mapper));
    QCOMPARE(FSettings.LangFile, Sub(lang));
    QCOMPARE(FUi.Questions, question.isEmpty() ? QStringList() : QStringList({Sub(question)}));
    if (changed) {
        // DOSBox's own file, complete, and passed to it.
        QVERIFY(ReadFile(FSettings.ConfFile).contains("[autoexec]"));
        QCOMPARE(FStarter.CommandLines,
                 QStringList({Sub("<dosbox>|-conf|" + conf + "|-conf|<app>tarvik.conf")}));
    }
    QCOMPARE(FStarter.CommandLines.size(), dosBoxThere ? 1 : 0);
}

void TLauncherTest::mountText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("mountable");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/home/u/games/" << true << "/home/u/games/";
    QTest::newRow("blank") << "/home/u/my games/" << true << "\"/home/u/my games/\"";
    QTest::newRow("tab") << "/home/u/a\tb/" << true << "\"/home/u/a\tb/\"";
    // Each '%' is doubled, so "%PATH%" reaches DOSBox as text and is not expanded.
    QTest::newRow("percent signs") << "/g/100%/%PATH%/" << true << "/g/100%%/%%PATH%%/";
    QTest::newRow("semicolon and non-ASCII") << "/g/Ä;b/" << true << "/g/Ä;b/";
    // A double quote, LF or CR makes the folder unmountable, and no text is asked for then.
    QTest::newRow("double quote") << "/g/\"x\"/" << false << "";
    QTest::newRow("line feed") << "/g/a\nb/" << false << "";
    QTest::newRow("carriage return") << "/g/a\rb/" << false << "";
}

void TLauncherTest::mountText()
{
    QFETCH(QString, path);
    QFETCH(bool, mountable);
    QFETCH(QString, text);
    // DosBoxPathText quotes only names with a blank or a tab; a ';' or a non-ASCII letter stays
    // bare.
    QCOMPARE(DosBoxCanMount(path), mountable);
    if (mountable)
        QCOMPARE(DosBoxPathText(path), text);
}

// --- key mapper -------------------------------------------------------------------------------

void TLauncherTest::mapperFirstAndSecondStart()
{
    // The global configuration names its mapper file relative to its own folder.
    FSettings.MapperFile = QStringLiteral("mapper-0.74.map");
    TLauncher launcher(FUi, FStarter);
    // The first start copies the global mapper to appmapper.map in the entry's folder and sets
    // AppMapper to that copy.
    launcher.StartMapper(*FApp, FSettings);

    const QString copy = FAppPath + QStringLiteral("appmapper.map");
    QCOMPARE(FApp->AppMapper, copy);
    QCOMPARE(ReadFile(copy), ReadFile(FMapperFile));
    // The mapper configuration has no [cpu], no commands and no program: only the mount and EXIT.
    QCOMPARE(WrittenLines(), Sub("[sdl]|mapperfile=<app>appmapper.map|[dosbox]|[dos]"
                                 "|keyboardlayout=auto|[autoexec]|MOUNT C \"<app>\"|EXIT")
                                 .split(QLatin1Char('|')));
    // "-startmapper" goes ahead of the configurations.
    QCOMPARE(FStarter.CommandLines,
             QStringList({Sub("<dosbox>|-startmapper|-conf|<conf>|-conf|<app>tarvik.conf")}));
    QCOMPARE(FStarter.WorkFolders, QStringList({FAppPath}));

    // The second start keeps what the user mapped in the meantime.
    QVERIFY(WriteFile(copy, "mapped by the user"));
    // With the copy already there, it is passed on again and not overwritten.
    launcher.StartMapper(*FApp, FSettings);
    QCOMPARE(ReadFile(copy), QByteArray("mapped by the user"));
    QCOMPARE(FApp->AppMapper, copy);
    QCOMPARE(FStarter.CommandLines.size(), 2);
    QCOMPARE(FUi.Questions, QStringList());
}

void TLauncherTest::mapperFileChoice_data()
{
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<QString>("appMapper");    // afterwards
    QTest::addColumn<QByteArray>("ownBefore"); // appmapper.map before; empty: none
    QTest::addColumn<QByteArray>("ownAfter");  // empty: none

    const QByteArray global = "key_esc \"key 27\"\n";
    // An AppMapper that differs from the global file only in letter case counts as the global one,
    // and a copy is made.
    QTest::newRow("global mapper named in other letter case")
        << TSetup([this](TDosBoxApp& a, TBasicSettings& s) {
               s.MapperFile = FMapperFile;
               a.AppMapper = FMapperFile.toUpper();
           })
        << "<app>appmapper.map" << QByteArray() << global;
    QTest::newRow("absolute global mapper")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) { s.MapperFile = FMapperFile; })
        << "<app>appmapper.map" << QByteArray() << global;
    // Without a global file there is nothing to copy, yet AppMapper still names appmapper.map,
    // where DOSBox can write one.
    QTest::newRow("no global mapper file")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) { s.MapperFile = QStringLiteral("gone.map"); })
        << "<app>appmapper.map" << QByteArray() << QByteArray();
    // The user's own key mapping is never replaced by the global one.
    QTest::newRow("own file there, setting empty")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) { s.MapperFile = FMapperFile; })
        << "<app>appmapper.map" << QByteArray("mine") << QByteArray("mine");
    QTest::newRow("own file there, setting names the global file")
        << TSetup([this](TDosBoxApp& a, TBasicSettings& s) {
               s.MapperFile = FMapperFile;
               a.AppMapper = FMapperFile;
           })
        << "<app>appmapper.map" << QByteArray("mine") << QByteArray("mine");
    // A mapper other than the global file stays named and nothing is copied.
    QTest::newRow("other existing mapper stays")
        << TSetup([this](TDosBoxApp& a, TBasicSettings& s) {
               s.MapperFile = FMapperFile;
               a.AppMapper = FRoot + QStringLiteral("keys.map");
               QVERIFY(WriteFile(a.AppMapper, "k"));
           })
        << "<root>keys.map" << QByteArray() << QByteArray();
    // Unlike Run, which clears a missing mapper, the mapper command keeps the missing name.
    QTest::newRow("other missing mapper stays")
        << TSetup([this](TDosBoxApp& a, TBasicSettings& s) {
               s.MapperFile = FMapperFile;
               a.AppMapper = FRoot + QStringLiteral("missing.map");
           })
        << "<root>missing.map" << QByteArray() << QByteArray();
}

void TLauncherTest::mapperFileChoice()
{
    QFETCH(TSetup, setup);
    QFETCH(QString, appMapper);
    QFETCH(QByteArray, ownBefore);
    QFETCH(QByteArray, ownAfter);
    const QString own = FAppPath + QStringLiteral("appmapper.map");
    if (!ownBefore.isEmpty())
        QVERIFY(WriteFile(own, ownBefore));
    setup(*FApp, FSettings);
    if (QTest::currentTestFailed())
        return;
    TLauncher launcher(FUi, FStarter);
    launcher.StartMapper(*FApp, FSettings);
    QCOMPARE(FApp->AppMapper, Sub(appMapper));
    QCOMPARE(WrittenLines().value(1), QStringLiteral("mapperfile=") + Sub(appMapper));
    QCOMPARE(QFile::exists(own), !ownAfter.isEmpty());
    if (!ownAfter.isEmpty())
        QCOMPARE(ReadFile(own), ownAfter);
    QCOMPARE(FStarter.CommandLines.size(), 1);
}

void TLauncherTest::mapperQuestions_data()
{
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("command"); // empty: nothing started

    // On Yes the global configuration is passed in place of the missing own one.
    QTest::newRow("own configuration missing: global passed on Yes")
        << TSetup([](TDosBoxApp& a, TBasicSettings&) { a.AppConfig = true; }) << true << true
        << "<dosbox>|-startmapper|-conf|<conf>|-conf|<app>tarvik.conf";
    QTest::newRow("own configuration present")
        << TSetup([this](TDosBoxApp& a, TBasicSettings&) {
               a.AppConfig = true;
               QVERIFY(WriteFile(FAppPath + QStringLiteral("dosbox.conf"), "[sdl]\r\n"));
           })
        << true << false << "<dosbox>|-startmapper|-conf|<app>dosbox.conf|-conf|<app>tarvik.conf";
    QTest::newRow("no configuration, DOSBox cannot make one, answered No")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.ConfFile.clear();
               BlockDosBoxHome();
           })
        << false << true << "";
    // DOSBox makes its own configuration, which is then passed without a question.
    QTest::newRow("no configuration: DOSBox makes its own")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) { s.ConfFile.clear(); }) << false << false
        << "<dosbox>|-startmapper|-conf|<home>.dosbox/dosbox-0.74-3.conf|-conf|<app>tarvik.conf";
    // HideCon is ignored: "-noconsole" is never passed to the mapper.
    QTest::newRow("console option never used")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) { s.HideCon = true; }) << true << false
        << "<dosbox>|-startmapper|-conf|<conf>|-conf|<app>tarvik.conf";
}

void TLauncherTest::mapperQuestions()
{
    QFETCH(TSetup, setup);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(QString, command);
    setup(*FApp, FSettings);
    if (QTest::currentTestFailed())
        return;
    FUi.Answer = answer;
    TLauncher launcher(FUi, FStarter);
    launcher.StartMapper(*FApp, FSettings);
    QCOMPARE(FUi.Questions.size(), asked ? 1 : 0);
    QCOMPARE(FStarter.CommandLines,
             command.isEmpty() ? QStringList() : QStringList({Sub(command)}));
    // On No nothing is written and the entry keeps its mapper setting.
    QCOMPARE(QFile::exists(FAppPath + QStringLiteral("tarvik.conf")), !command.isEmpty());
    // AppMapper is set only when a start follows; after No it stays empty.
    QCOMPARE(FApp->AppMapper.isEmpty(), command.isEmpty());
}

void TLauncherTest::mapperNeedsEntryFolder_data()
{
    QTest::addColumn<QString>("appPath");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing folder") << "<root>gone/" << "Application path not found:\n<root>gone/";
    // Without a folder the files would land in the folder the program was started from.
    QTest::newRow("no folder") << "" << "Application path not found:\n";
    QTest::newRow("folder name DOSBox cannot mount")
        << "<root>say \"hi\"/"
        << "DOSBox cannot mount the folder\n<root>say \"hi\"/\nbecause its name holds a double "
           "quote or a line break. Please rename the folder.";
}

void TLauncherTest::mapperNeedsEntryFolder()
{
    QFETCH(QString, appPath);
    QFETCH(QString, error);
    FApp->AppPath = Sub(appPath);
    // Only the unmountable-name row needs its folder to exist; the others test a folder that is
    // gone or empty.
    if (error.startsWith(QLatin1String("DOSBox")))
        QVERIFY(QDir().mkpath(FApp->AppPath));
    FSettings.MapperFile = FMapperFile;

    // Without the folder there is nothing to mount.
    FApp->AppMapper = FRoot + QStringLiteral("keys.map");
    // Built directly, without TLauncher: with no folder to mount it holds no MOUNT line, only the
    // mapper settings and EXIT.
    const TConfigList config = MakeMapperConfig(*FApp, FSettings);
    if (!DirectoryExists(FApp->AppPath))
        QCOMPARE(QStringList(config),
                 QStringList({"[sdl]", "mapperfile=" + FApp->AppMapper, "[dosbox]", "[dos]",
                              "keyboardlayout=auto", "[autoexec]", "EXIT"}));

    // The command refuses: nothing copied, written or started, the entry as it was.
    FApp->AppMapper.clear();
    TLauncher launcher(FUi, FStarter);
    launcher.StartMapper(*FApp, FSettings);
    // Each row gives one error text, with Sub filling in the folder.
    QCOMPARE(FUi.Errors, QStringList({Sub(error)}));
    QCOMPARE(FApp->AppMapper, QString());
    QCOMPARE(FStarter.CommandLines, QStringList());
    QCOMPARE(QDir::current().entryList(QDir::Files), QStringList());
    // An unmountable folder that exists stays empty: no copy and no run configuration were written
    // into it.
    if (DirectoryExists(FApp->AppPath))
        QCOMPARE(QDir(FApp->AppPath).entryList(QDir::Files), QStringList());
}

// --- plain DOSBox -----------------------------------------------------------------------------

void TLauncherTest::plainStart_data()
{
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<QString>("command"); // empty: nothing started
    QTest::addColumn<QString>("workFolder");
    QTest::addColumn<QString>("error");

    // With no configuration passed, the language goes in as "-lang" and the layout as "-c KEYB
    // GR"; no run configuration is written.
    QTest::newRow("layout GR, language, no configuration")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               QVERIFY(WriteFile(FLangFile, ":MSG\nx\n.\n"));
               s.KeyLayout = QStringLiteral("GR");
               s.ConfFile.clear();
               BlockDosBoxHome();
           })
        << "<dosbox>|-lang|<lang>|-c|KEYB GR" << "<root>" << "";
    // Plain starts do not pass -noconsole, and an automatic layout adds no KEYB.
    QTest::newRow("configuration, automatic layout")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) { s.HideCon = true; })
        << "<dosbox>|-conf|<conf>" << "<root>" << "";
    QTest::newRow("language and configuration")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               QVERIFY(WriteFile(FLangFile, ":MSG\nx\n.\n"));
               s.KeyLayout = QStringLiteral("sg");
           })
        << "<dosbox>|-lang|<lang>|-conf|<conf>|-c|KEYB sg" << "<root>" << "";
    // The file DOSBox makes is passed as the configuration.
    QTest::newRow("no configuration: DOSBox makes its own")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) { s.ConfFile.clear(); })
        << "<dosbox>|-conf|<home>.dosbox/dosbox-0.74-3.conf" << "<root>" << "";
    // A working folder that is not there fails the start ("chdir: No such file or directory").
    QTest::newRow("root folder gone: documents folder")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) { s.RootPath = FRoot + "gone/"; })
        << "<dosbox>|-conf|<conf>" << "<home>Documents/" << "";
    // Without the root folder and without Documents, the home folder is the working folder.
    QTest::newRow("root and documents folder gone: home folder")
        << TSetup([this](TDosBoxApp&, TBasicSettings& s) {
               s.RootPath = FRoot + "gone/";
               QVERIFY(QDir(FHome->home() + QStringLiteral("Documents")).removeRecursively());
           })
        << "<dosbox>|-conf|<conf>" << "<home>" << "";
    QTest::newRow("missing DOSBox program")
        << TSetup([](TDosBoxApp&, TBasicSettings& s) { s.DosBoxPath = s.RootPath; }) << "" << ""
        << "dosbox not found! Please adjust your global settings!";
}

void TLauncherTest::plainStart()
{
    QFETCH(TSetup, setup);
    QFETCH(QString, command);
    QFETCH(QString, workFolder);
    QFETCH(QString, error);
    setup(*FApp, FSettings);
    if (QTest::currentTestFailed())
        return;
    TLauncher launcher(FUi, FStarter);
    launcher.StartDosBox(FSettings);
    // The error text holds no paths, so it is compared without Sub.
    QCOMPARE(FUi.Errors, error.isEmpty() ? QStringList() : QStringList({error}));
    QCOMPARE(FStarter.CommandLines,
             command.isEmpty() ? QStringList() : QStringList({Sub(command)}));
    if (!command.isEmpty())
        QCOMPARE(FStarter.WorkFolders, QStringList({Sub(workFolder)}));
    // No run configuration anywhere.
    QVERIFY(!QFile::exists(FRoot + QStringLiteral("tarvik.conf")));
    // A plain start writes no run configuration, neither in the root folder nor in the entry's
    // folder.
    QVERIFY(!QFile::exists(FAppPath + QStringLiteral("tarvik.conf")));
}

// No windows are made, so the guiless main is enough.
QTEST_GUILESS_MAIN(TLauncherTest)
#include "tst_launcher.moc"

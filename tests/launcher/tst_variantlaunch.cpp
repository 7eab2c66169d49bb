// Starting DOSBox Staging and DOSBox-X beside 0.74: the run configuration in each variant's
// keys, the argument list per variant and start, and each start taken by a stand-in that acts
// as the real program does (load order, rejected keys and MIXER lines, folder prompt).
#include "launcher/Launcher.h"
#include "support/PathUtils.h"

#include "DosBoxStandIn.h"
#include "LauncherDoubles.h"
#include "TestEnv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

using namespace TestEnv;

namespace {

// Runs a command as the program would, and waits for it.
void RunNow(const TCommand& command, const QString& workFolder)
{
    QProcess proc;
    proc.setWorkingDirectory(workFolder);
    proc.start(command.Program, command.Arguments);
    QVERIFY(proc.waitForFinished(60000));
}

} // namespace

class TstVariantLaunch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runConfiguration_data();
    void runConfiguration();
    void starts_data();
    void starts();
    void goneInstallationFallsBack();
    void globalFilesOfTheDefault_data();
    void globalFilesOfTheDefault();
    void flatpakOutsideHome_data();
    void flatpakOutsideHome();

private:
    QString Sub(QString text) const;
    QString MakeStandIn(const QString& kind);

    std::unique_ptr<TSandboxHome> FHome;
    std::unique_ptr<TDosBoxApp> FApp;
    TBasicSettings FSettings;
    QString FAppPath;
    QString FBin;
};

void TstVariantLaunch::init()
{
    FHome = std::make_unique<TSandboxHome>();
    FBin = FHome->home() + QStringLiteral("bin/");
    FAppPath = FHome->home() + QStringLiteral("games/Doom/");
    QVERIFY(QDir().mkpath(FAppPath));
    QVERIFY(QDir().mkpath(FBin));
    // A stray dosbox.conf in the game's folder: Staging would load it on its own.
    QVERIFY(WriteFile(FAppPath + "dosbox.conf", "[cpu]\ncycles=max\n[autoexec]\necho stray\n"));
    QVERIFY(WriteFile(FHome->home() + ".dosbox/dosbox-0.74-3.conf", "[sdl]\nfullscreen=false\n"));
    QVERIFY(WriteFile(FHome->home() + ".dosbox/german.lng", "x"));
    QVERIFY(QFile::link(QStringLiteral("/usr/bin/dosbox"), FBin + QStringLiteral("dosbox-0.74")));

    FSettings = TBasicSettings();
    FSettings.DosBoxPath = FBin;
    FSettings.RootPath = FHome->home() + QStringLiteral("games/");
    FSettings.ConfFile = FHome->home() + ".dosbox/dosbox-0.74-3.conf";
    FSettings.LangFile = FHome->home() + ".dosbox/german.lng";
    FSettings.KeyLayout = QStringLiteral("GR");
    FSettings.HideCon = true;

    FApp = std::make_unique<TDosBoxApp>(FSettings.ConfFile, 437);
    FApp->AppName = QStringLiteral("Doom");
    FApp->AppPath = FAppPath;
    FApp->AppFile = QStringLiteral("DOOM.EXE");
    FApp->MountCd = false;
    FApp->FullScreen = true;
    FApp->MemSize = 100;
    FApp->Speed = 12000;
    FApp->MixerChannels = QStringLiteral(
        "\"SB 50:50\";\"FM 0:0\";\"GUS 10:10\";\"SPKR 20:20\";\"DISNEY 40:40\";\"CDAUDIO 30:30\"");
}

void TstVariantLaunch::cleanup()
{
    FApp.reset();
    FHome.reset();
}

// <app>, <cfg>, <home>, <bin> in expected texts.
QString TstVariantLaunch::Sub(QString text) const
{
    return text.replace("<app>", FAppPath)
        .replace("<cfg>", FHome->home() + ".config/")
        .replace("<home>", FHome->home())
        .replace("<bin>", FBin);
}

// "staging-0.82.2", "staging-0.83.0", "x-SDL2", "0.74" (the real one).
QString TstVariantLaunch::MakeStandIn(const QString& kind)
{
    if (kind == QLatin1String("0.74"))
        return FBin + QStringLiteral("dosbox-0.74");
    const QString program = FBin + kind;
    TStandIn standIn;
    if (kind.startsWith(QLatin1String("staging-"))) {
        standIn.Version = kind.mid(8);
    } else {
        standIn.Kind = TStandInKind::DosBoxX;
        standIn.Version = QStringLiteral("2026.08.02");
        standIn.Sdl = kind.mid(2);
    }
    if (!WriteDosBoxStandIn(program, standIn))
        return {};
    return program;
}


// One whole run configuration per variant, for an entry with fixed cycles, more memory than
// 0.74 has, a keyboard layout and mixer volumes.
void TstVariantLaunch::runConfiguration_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("primary"); // written before, as the user left it
    QTest::addColumn<QString>("ownMapper");  // the entry's mapper file for it, when there is one
    QTest::addColumn<QString>("expected");
    // The channels said to be left out at Run (the variant's configuration has them off).
    QTest::addColumn<QString>("leftOut");
    const QString tail = "|[dos]|%1=GR|[autoexec]|MOUNT C <app>|%2C:|CD \\|.\\DOOM.EXE |EXIT";
    QTest::newRow("0.74")
        << "0.74" << QByteArray() << "appmapper.map"
        << "[sdl]|fullscreen=true|mapperfile=<app>appmapper.map|[dosbox]|language=<home>.dosbox/"
           "german.lng|memsize=100|[cpu]|cycles=fixed 12000"
               + tail.arg("keyboardlayout",
                          "MIXER SB 50:50|MIXER FM 0:0|MIXER GUS 10:10|MIXER SPKR 20:20|"
                          "MIXER DISNEY 40:40|MIXER CDAUDIO 30:30|")
        << "";
    QTest::newRow("Staging 0.82")
        << "staging-0.82.2" << QByteArray() << ""
        << "[sdl]|fullscreen=true|[dosbox]|memsize=100|[cpu]|cpu_cycles=12000|"
           "cpu_cycles_protected=auto|cpu_throttle=off"
               + tail.arg("keyboardlayout",
                          "MIXER SB 50:50 /NOSHOW|MIXER OPL 0:0 /NOSHOW|MIXER PCSPEAKER 20:20 "
                          "/NOSHOW|MIXER CDAUDIO 30:30 /NOSHOW|")
        << "GUS, DISNEY";
    QTest::newRow("Staging 0.83, own mapper")
        << "staging-0.83.0" << QByteArray() << "appmapper-staging.map"
        << "[sdl]|fullscreen=true|mapperfile=<app>appmapper-staging.map|[dosbox]|memsize=100|"
           "[cpu]|cpu_cycles=12000|cpu_cycles_protected=auto|cpu_throttle=off"
               + tail.arg("keyboard_layout",
                          "MIXER SB 50:50 /NOSHOW|MIXER OPL 0:0 /NOSHOW|MIXER PCSPEAKER 20:20 "
                          "/NOSHOW|MIXER CDAUDIO 30:30 /NOSHOW|")
        << "GUS, DISNEY";
    // cycles in the primary configuration would override cpu_cycles; GUS and the Disney sound
    // source are on there.
    QTest::newRow("Staging, legacy cycles")
        << "staging-0.82.2"
        << QByteArray("[cpu]\ncycles = auto\n[gus]\ngus = true\n[speaker]\nlpt_dac = disney\n")
        << ""
        << "[sdl]|fullscreen=true|[dosbox]|memsize=100|[cpu]|cycles=fixed 12000"
               + tail.arg("keyboardlayout",
                          "MIXER SB 50:50 /NOSHOW|MIXER OPL 0:0 /NOSHOW|MIXER GUS 10:10 /NOSHOW|"
                          "MIXER PCSPEAKER 20:20 /NOSHOW|MIXER DISNEY 40:40 /NOSHOW|"
                          "MIXER CDAUDIO 30:30 /NOSHOW|")
        << "";
    QTest::newRow("X SDL2, own mapper")
        << "x-SDL2" << QByteArray() << "appmapper-x-sdl2.map"
        << "[sdl]|fullscreen=true|mapperfile_sdl2=<app>appmapper-x-sdl2.map|mapperfile=<app>"
           "appmapper-x-sdl2.map|[dosbox]|memsize=100|[cpu]|cycles=fixed 12000"
               + tail.arg("keyboardlayout",
                          "MIXER SB 50:50 /NOSHOW|MIXER FM 0:0 /NOSHOW|MIXER SPKR 20:20 /NOSHOW|"
                          "MIXER CDAUDIO 30:30 /NOSHOW|")
        << "GUS, DISNEY";
}

void TstVariantLaunch::runConfiguration()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, primary);
    QFETCH(QString, ownMapper);
    QFETCH(QString, expected);
    QFETCH(QString, leftOut);
    const QString program = MakeStandIn(kind);
    QVERIFY(!program.isEmpty());
    FApp->DosBox = program;
    const TDosBoxInstallation dosBox = TDosBoxProbeCache().Detect(program);
    if (!primary.isEmpty())
        QVERIFY(WriteFile(dosBox.PrimaryConfig(), primary));
    // 0.74 keeps its entry mapper in the entry; the others have one file per installation.
    if (ownMapper == QLatin1String("appmapper.map"))
        FApp->AppMapper = FAppPath + ownMapper;
    if (!ownMapper.isEmpty())
        QVERIFY(WriteFile(FAppPath + ownMapper, "key_esc \"key 41\"\n"));

    TTestUi ui;
    TCaptureStarter starter;
    QVERIFY(!TLauncher(ui, starter).Run(*FApp, FSettings));
    QCOMPARE(ui.Questions, QStringList());
    // What is left out is said, with the configuration where the devices are off; the start
    // goes on.
    if (leftOut.isEmpty()) {
        QCOMPARE(ui.Errors, QStringList());
    } else {
        QCOMPARE(ui.Errors.size(), 1);
        QVERIFY2(ui.Errors[0].contains(": " + leftOut + "\n"), qPrintable(ui.Errors[0]));
        QVERIFY(ui.Errors[0].contains(dosBox.PrimaryConfig()));
        QVERIFY(ui.Errors[0].contains(dosBox.Description()));
    }
    QCOMPARE(starter.Commands.size(), 1);
    const QStringList written =
        QString::fromUtf8(ReadFile(FAppPath + "tarvik.conf")).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(written.join('|'), Sub(expected));
    if (kind == QLatin1String("0.74"))
        return; // the real one runs in the end-to-end tests

    // The stand-in takes the start as the real program would: nothing rejected.
    RunNow(starter.Commands.value(0), starter.WorkFolders.value(0));
    const QJsonObject start = StandInStarts(program).constLast();
    QCOMPARE(Strings(start["rejected"]), QStringList());
    QCOMPARE(start["prompted"].toBool(), false);
    QCOMPARE(start["cwd"].toString() + '/', FAppPath);
}

// The argument list of every start per variant, with and without the entry's own
// configuration, and what the stand-in then loaded, in order.
void TstVariantLaunch::starts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("mode"); // run, own (run with the entry's dosbox.conf), mapper, prompt
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("loaded"); // the stand-in's configuration files in load order

    const QString run = "<app>tarvik.conf";
    const QString own = "<app>dosbox.conf";
    const QString conf = "<home>.dosbox/dosbox-0.74-3.conf";
    QTest::newRow("0.74 run") << "0.74" << "run" << "-noconsole|-conf|" + conf + "|-conf|" + run
                              << "";
    QTest::newRow("0.74 own") << "0.74" << "own" << "-noconsole|-conf|" + own + "|-conf|" + run
                              << "";
    QTest::newRow("0.74 mapper") << "0.74" << "mapper"
                                 << "-startmapper|-conf|" + conf + "|-conf|" + run << "";
    QTest::newRow("0.74 prompt") << "0.74" << "prompt"
                                 << "-lang|<home>.dosbox/german.lng|-conf|" + conf + "|-c|KEYB GR"
                                 << "";

    const QString primary = "<cfg>dosbox/dosbox-staging.conf";
    QTest::newRow("Staging run") << "staging-0.82.2" << "run" << "--nolocalconf|--conf|" + run
                                 << primary + "|" + run;
    QTest::newRow("Staging own")
        << "staging-0.82.2" << "own"
        << "--noprimaryconf|--nolocalconf|--conf|" + own + "|--conf|" + run << own + "|" + run;
    QTest::newRow("Staging mapper") << "staging-0.83.0" << "mapper"
                                    << "--startmapper|--nolocalconf|--conf|" + run
                                    << primary + "|" + run;
    QTest::newRow("Staging own mapper")
        << "staging-0.83.0" << "ownmapper"
        << "--startmapper|--noprimaryconf|--nolocalconf|--conf|" + own + "|--conf|" + run
        << own + "|" + run;
    QTest::newRow("Staging prompt") << "staging-0.82.2" << "prompt" << "--nolocalconf|-c|KEYB GR"
                                    << primary;

    const QString user = "<cfg>dosbox-x/dosbox-x-2026.08.02.conf";
    QTest::newRow("X run") << "x-SDL2" << "run" << "-nopromptfolder|-userconf|-conf|" + run
                           << user + "|" + run;
    QTest::newRow("X own") << "x-SDL1" << "own" << "-nopromptfolder|-conf|" + own + "|-conf|" + run
                           << own + "|" + run;
    QTest::newRow("X mapper") << "x-SDL2" << "mapper"
                              << "-startmapper|-nopromptfolder|-userconf|-conf|" + run
                              << user + "|" + run;
    QTest::newRow("X own mapper") << "x-SDL2" << "ownmapper"
                                  << "-startmapper|-nopromptfolder|-conf|" + own + "|-conf|" + run
                                  << own + "|" + run;
    QTest::newRow("X prompt") << "x-SDL2" << "prompt" << "-nopromptfolder|-userconf|-c|KEYB GR"
                              << user;
}

void TstVariantLaunch::starts()
{
    QFETCH(QString, kind);
    QFETCH(QString, mode);
    QFETCH(QString, arguments);
    QFETCH(QString, loaded);
    const QString program = MakeStandIn(kind);
    QVERIFY(!program.isEmpty());
    // A channel every variant has: what is left out is runConfiguration's business.
    FApp->MixerChannels = QStringLiteral("\"SB 50:50\"");
    FApp->AppConfig = mode == QLatin1String("own") || mode == QLatin1String("ownmapper");
    TTestUi ui;
    TCaptureStarter starter;
    TLauncher launcher(ui, starter);
    if (mode == QLatin1String("prompt")) {
        FSettings.DosBox = program;
        launcher.StartDosBox(FSettings);
    } else {
        FApp->DosBox = program;
        if (mode.endsWith(QLatin1String("mapper")))
            launcher.StartMapper(*FApp, FSettings);
        else
            launcher.Run(*FApp, FSettings);
    }
    QCOMPARE(ui.Errors, QStringList());
    QCOMPARE(starter.Commands.size(), 1);
    QCOMPARE(starter.Commands[0].Program, program);
    QCOMPARE(starter.Commands[0].Arguments.join('|'), Sub(arguments));
    if (loaded.isEmpty())
        return;

    RunNow(starter.Commands[0], starter.WorkFolders[0]);
    const QJsonObject start = StandInStarts(program).constLast();
    QStringList files;
    for (const QJsonValue& conf : start["confs"].toArray())
        files << conf.toObject()["file"].toString();
    QCOMPARE(files.join('|'), Sub(loaded));
    QCOMPARE(Strings(start["rejected"]), QStringList());
    QCOMPARE(Strings(start["warnings"]), QStringList());
    QCOMPARE(start["prompted"].toBool(), false);
}

// An entry naming an installation that is gone runs with the default one, after saying so.
void TstVariantLaunch::goneInstallationFallsBack()
{
    const QString staging = MakeStandIn(QStringLiteral("staging-0.82.2"));
    FSettings.DosBox = staging;
    FApp->DosBox = FHome->home() + QStringLiteral("gone/dosbox-x");
    FApp->MixerChannels = QStringLiteral("\"SB 50:50\"");
    TTestUi ui;
    TCaptureStarter starter;
    TLauncher(ui, starter).Run(*FApp, FSettings);
    QCOMPARE(ui.Errors.size(), 1);
    QVERIFY(ui.Errors[0].contains(FApp->DosBox));
    QVERIFY(ui.Errors[0].contains(QStringLiteral("\"Doom\"")));
    QCOMPARE(starter.Commands.size(), 1);
    QCOMPARE(starter.Commands[0].Program, staging);
    QCOMPARE(starter.Commands[0].Arguments.first(), QStringLiteral("--nolocalconf"));
}

void TstVariantLaunch::globalFilesOfTheDefault_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QString>("mapper");
    QTest::addColumn<QString>("made"); // the arguments of the start that made the file
    QTest::newRow("Staging") << "staging-0.82.2" << "<cfg>dosbox/dosbox-staging.conf"
                             << "<cfg>dosbox/mapper-sdl2-0.82.2.map" << "--version";
    QTest::newRow("X") << "x-SDL2" << "<cfg>dosbox-x/dosbox-x-2026.08.02.conf"
                       << "<cfg>dosbox-x/mapper-dosbox-x.map" << "-nopromptfolder|-userconf|-exit";
}

// The global settings take the default installation's own files, made its own way where they
// are missing. A name an earlier version gave in 0.74's folder gives way; a file the user
// keeps elsewhere stays named.
void TstVariantLaunch::globalFilesOfTheDefault()
{
    QFETCH(QString, kind);
    QFETCH(QString, conf);
    QFETCH(QString, mapper);
    QFETCH(QString, made);
    const QString program = MakeStandIn(kind);
    QVERIFY(!program.isEmpty());
    FSettings.DosBox = program;
    FSettings.ConfFile = FHome->home() + ".dosbox/dosbox-0.82.0.conf";
    FSettings.MapperFile = FHome->home() + ".dosbox/mapper-0.82.0.map";
    QVERIFY(CompleteDosBoxConfig(FSettings));
    QCOMPARE(FSettings.ConfFile, Sub(conf));
    QCOMPARE(FSettings.MapperFile, Sub(mapper));
    QVERIFY(QFileInfo(FSettings.ConfFile).size() > 0);
    QCOMPARE(Strings(StandInStarts(program).constLast()["args"]).join('|'), made);
    // There now: nothing to do.
    QVERIFY(!CompleteDosBoxConfig(FSettings));

    const QString mine = FHome->home() + "mine/dosbox.conf";
    FSettings.ConfFile = mine;
    QVERIFY(!CompleteDosBoxConfig(FSettings));
    QCOMPARE(FSettings.ConfFile, mine);
}

void TstVariantLaunch::flatpakOutsideHome_data()
{
    QTest::addColumn<bool>("outside");
    QTest::addColumn<bool>("answer");
    QTest::newRow("inside") << false << false;
    QTest::newRow("outside, stop") << true << false;
    QTest::newRow("outside, go on") << true << true;
}

// A Flatpak DOSBox sees only the home folder: a game outside it is named before the start,
// with the remedy.
void TstVariantLaunch::flatpakOutsideHome()
{
    QFETCH(bool, outside);
    QFETCH(bool, answer);
    const QString wrapper =
        FHome->home() + QStringLiteral(".local/share/flatpak/exports/bin/io.github.dosbox-staging");
    QVERIFY(WriteDosBoxStandIn(wrapper, {TStandInKind::Staging, "0.82.2"}));
    QTemporaryDir elsewhere;
    if (outside) {
        FApp->AppPath = elsewhere.path() + QStringLiteral("/Doom/");
        QVERIFY(QDir().mkpath(FApp->AppPath));
    }
    FApp->DosBox = wrapper;
    TTestUi ui;
    ui.Answer = answer;
    TCaptureStarter starter;
    TLauncher(ui, starter).Run(*FApp, FSettings);
    if (!outside) {
        QCOMPARE(ui.Questions, QStringList());
    } else {
        QCOMPARE(ui.Questions.size(), 1);
        QVERIFY2(ui.Questions[0].contains(FApp->AppPath), qPrintable(ui.Questions[0]));
        QVERIFY2(ui.Questions[0].contains("flatpak override --user --filesystem=" + FApp->AppPath
                                          + " io.github.dosbox-staging"),
                 qPrintable(ui.Questions[0]));
    }
    QCOMPARE(starter.Commands.size(), !outside || answer ? 1 : 0);
}

TARVIK_STANDIN_TEST_MAIN(TstVariantLaunch)
#include "tst_variantlaunch.moc"

// The launcher against the real DOSBox: entries are started exactly as the Run command starts
// them (same program, arguments and working folder), a batch file on the mounted drive leaves
// its result on the host, and DOSBox ends by itself or is ended by the test.
#include "catalogue/CatalogueFile.h"
#include "dialogs/AppSettingsDlg.h"
#include "dialogs/SelectFromListDlg.h"
#include "dialogs/Settings.h"
#include "dialogs/ShellDirDlg.h"
#include "launcher/Launcher.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"
#include "support/IniDocument.h"
#include "support/StringUtils.h"

#include "LauncherDoubles.h"
#include "ModalHelper.h"
#include "CatalogueWindows.h"
#include "TestEnv.h"
#include "WindowTests.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include <signal.h>

using namespace TestEnv;

namespace {

// Bounds for DOSBox to do its work; a run on an idle machine takes about a second.
constexpr int ResultTimeout = 45000;
constexpr int ExitTimeout = 30000;
// How long a DOSBox that should keep running is watched before the test ends it.
constexpr int StayTime = 2500;

bool WaitForExit(qint64 pid, int timeout)
{
    return QTest::qWaitFor([pid] { return !ProcessAlive(pid); }, timeout);
}

// The file a batch file leaves; gives up early when DOSBox has ended without it.
bool WaitForFile(const QString& fileName, qint64 pid)
{
    // The file is checked again: DOSBox may end right after writing it.
    (void)QTest::qWaitFor([&] { return QFile::exists(fileName) || !ProcessAlive(pid); },
                          ResultTimeout);
    return QFile::exists(fileName);
}

// Ends the DOSBox process when the test ends, whatever happened in between.
class TDosBoxProcess {
public:
    explicit TDosBoxProcess(qint64 pid) : FPid(pid) {}
    ~TDosBoxProcess() { End(); }
    TDosBoxProcess(const TDosBoxProcess&) = delete;
    TDosBoxProcess& operator=(const TDosBoxProcess&) = delete;

    // True when it was running and has ended.
    bool End()
    {
        if (!ProcessAlive(FPid))
            return false;
        ::kill(pid_t(FPid), SIGTERM);
        if (!WaitForExit(FPid, 5000)) {
            ::kill(pid_t(FPid), SIGKILL);
            WaitForExit(FPid, 5000);
        }
        return !ProcessAlive(FPid);
    }

private:
    qint64 FPid;
};

QByteArray DosText(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// Changes to a fresh entry before it is started.
using TSetup = std::function<void(TDosBoxApp&)>;

} // namespace

Q_DECLARE_METATYPE(TSetup)

class TDosBoxRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void runWritesResultAndExits();
    void programInSubfolder_data();
    void programInSubfolder();
    void programNamedLikeACommand_data();
    void programNamedLikeACommand();
    void cdMounted_data();
    void cdMounted();
    void cdAudioVolume();
    void folderNamesDosBoxTakes();
    void firstRunCreatesDosBoxConfig();
    void firstRunFromTheMainWindow();
    void settingsDialogCompletesDosBoxFiles();
    void noAutoEndStaysAtPrompt();
    void mapperStartsWithOwnMapperFile();
    void plainStartStaysAtPrompt();

private:
    std::unique_ptr<TDosBoxApp> MakeApp(const QString& folderName, const QByteArray& batch);
    qint64 Run(TDosBoxApp& app);
    bool MakeIso(const QString& isoFile, const QString& label, const QByteArray& data);

    std::unique_ptr<TSandboxHome> FHome;
    std::unique_ptr<TEnvVar> FVideo;
    std::unique_ptr<TEnvVar> FAudio;
    QTemporaryDir FDir;
    QString FRoot; // with "/"
    TBasicSettings FSettings;
    QString FLastCommandLine;
};

void TDosBoxRunTest::initTestCase()
{
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    QVERIFY(FDir.isValid());
    FRoot = FDir.path() + QLatin1Char('/');
    // Inherited by the detached DOSBox processes: no window, no sound device.
    FVideo = std::make_unique<TEnvVar>("SDL_VIDEODRIVER", QStringLiteral("dummy"));
    FAudio = std::make_unique<TEnvVar>("SDL_AUDIODRIVER", QStringLiteral("dummy"));

    // DOSBox writes its own default configuration into the sandbox home; sound and MIDI
    // output are switched off there.
    const QString dosbox = QStandardPaths::findExecutable(QStringLiteral("dosbox"));
    QVERIFY2(!dosbox.isEmpty(), "dosbox is not installed (Debian package dosbox)");
    QProcess printConf;
    printConf.start(dosbox, {QStringLiteral("-printconf")});
    QVERIFY(printConf.waitForFinished(ExitTimeout));
    const QString confFile = QString::fromLocal8Bit(printConf.readAllStandardOutput()).trimmed();
    QVERIFY2(confFile.startsWith(FHome->home()), qPrintable(confFile));
    QString conf = QString::fromUtf8(ReadFile(confFile));
    QVERIFY(conf.contains(QStringLiteral("output=surface")));
    for (const auto& [from, to] : {std::pair{"nosound=false", "nosound=true"},
                                   std::pair{"mpu401=intelligent", "mpu401=none"},
                                   std::pair{"mididevice=default", "mididevice=none"}}) {
        QVERIFY2(conf.contains(QLatin1String(from)), from);
        conf.replace(QLatin1String(from), QLatin1String(to));
    }
    QVERIFY(WriteFile(confFile, conf.toUtf8()));

    // The global settings as the program finds them on a first run.
    TCatalogue catalogue;
    catalogue.Folders = GetProgramFolders({});
    LoadSettings(catalogue);
    FSettings = catalogue.BasicSettings;
    QCOMPARE(FSettings.DosBoxPath + QStringLiteral("dosbox"), dosbox);
    QCOMPARE(FSettings.ConfFile, confFile);
    FSettings.RootPath = FRoot;
    FSettings.HideCon = true; // DOSBox on Linux accepts the option and ignores it
}

void TDosBoxRunTest::cleanupTestCase()
{
    FAudio.reset();
    FVideo.reset();
    FHome.reset();
}

// An entry whose folder name has a blank and a non-ASCII letter, starting RUN.BAT.
std::unique_ptr<TDosBoxApp> TDosBoxRunTest::MakeApp(const QString& folderName,
                                                     const QByteArray& batch)
{
    auto app = std::make_unique<TDosBoxApp>(FSettings.ConfFile, 437);
    app->AppName = folderName;
    app->AppPath = FRoot + folderName + QLatin1Char('/');
    app->AppFile = QStringLiteral("RUN.BAT");
    app->MountCd = false;
    WriteFile(app->AppPath + QStringLiteral("RUN.BAT"), batch);
    return app;
}

// Runs the entry with the real process start; the process id, 0 when nothing was started.
qint64 TDosBoxRunTest::Run(TDosBoxApp& app)
{
    TTestUi ui;
    TSystemProcessStarter starter;
    TLauncher(ui, starter).Run(app, FSettings);
    FLastCommandLine = RunCommand(app, FSettings).Text();
    if (!ui.Messages.isEmpty())
        qWarning() << ui.Messages;
    return starter.LastProcessId();
}

bool TDosBoxRunTest::MakeIso(const QString& isoFile, const QString& label, const QByteArray& data)
{
    const QString source = isoFile + QStringLiteral(".src");
    if (!WriteFile(source + QStringLiteral("/DATA.TXT"), data))
        return false;
    QProcess xorriso;
    xorriso.start(QStringLiteral("xorriso"), {"-as", "mkisofs", "-quiet", "-V", label, "-o",
                                              isoFile, source});
    return xorriso.waitForFinished(ExitTimeout) && xorriso.exitStatus() == QProcess::NormalExit
        && xorriso.exitCode() == 0 && QFile::exists(isoFile);
}

void TDosBoxRunTest::runWritesResultAndExits()
{
    // The result is renamed into place last, so a partly written file is never read.
    auto app = MakeApp(QString::fromUtf8("Spiele Ä/Mein Spiel"),
                       DosText({"@ECHO OFF", "ECHO done %1 %2> RESULT.TMP", "MEM>> RESULT.TMP",
                                "CONFIG -get cpu cycles>> RESULT.TMP", "ECHO.>> RESULT.TMP",
                                "MIXER>> RESULT.TMP", "REN RESULT.TMP OUT.TXT"}));
    app->Parameters = QStringLiteral("eins zwei");
    app->MemSize = 8;
    app->Speed = 25000;
    app->MixerChannels = ToDelimitedText({"SB 50:75", "FM 0:0"});
    app->AutoEnd = true;

    const qint64 pid = Run(*app);
    QVERIFY2(pid > 0, qPrintable(FLastCommandLine));
    TDosBoxProcess dosbox(pid);
    const QString out = app->AppPath + QStringLiteral("OUT.TXT");
    QVERIFY2(WaitForFile(out, pid), qPrintable(FLastCommandLine));
    QVERIFY2(WaitForExit(pid, ExitTimeout), "DOSBox did not exit after the program");

    const QString result = QString::fromLatin1(ReadFile(out));
    QVERIFY2(result.startsWith(QStringLiteral("done eins zwei")), qPrintable(result));
    // 8 MB: below 8192 KB of extended memory, where the configuration's 16 MB give 15000 and more.
    const QRegularExpressionMatch mem =
        QRegularExpression(QStringLiteral("(\\d+) Kb free extended memory")).match(result);
    QVERIFY2(mem.hasMatch(), qPrintable(result));
    QVERIFY2(mem.captured(1).toInt() > 6000 && mem.captured(1).toInt() < 8192, qPrintable(result));
    QVERIFY2(result.contains(QStringLiteral("fixed 25000")), qPrintable(result));
    QVERIFY2(result.contains(QRegularExpression(QStringLiteral("\\bSB\\s+50:75\\s"))),
             qPrintable(result));
    QVERIFY2(result.contains(QRegularExpression(QStringLiteral("\\bFM\\s+0:0\\s"))),
             qPrintable(result));
}

// A program named like a command of DOSBox's shell is run, never the command: DEL.BAT run as
// DEL would delete itself.
void TDosBoxRunTest::programNamedLikeACommand_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("DEL.BAT") << QStringLiteral("DEL.BAT");
    QTest::newRow("COPY.BAT") << QStringLiteral("COPY.BAT");
}

void TDosBoxRunTest::programNamedLikeACommand()
{
    QFETCH(QString, program);
    auto app = MakeApp(QStringLiteral("Named ") + program.left(program.indexOf(u'.')),
                       QByteArray());
    QFile::remove(app->AppPath + QStringLiteral("RUN.BAT"));
    app->AppFile = program;
    app->Parameters = program;
    QVERIFY(WriteFile(app->AppPath + program,
                      DosText({"@ECHO OFF", "ECHO ran> RESULT.TMP", "REN RESULT.TMP OUT.TXT"})));
    app->AutoEnd = true;

    const qint64 pid = Run(*app);
    QVERIFY2(pid > 0, qPrintable(FLastCommandLine));
    TDosBoxProcess dosbox(pid);
    const QString out = app->AppPath + QStringLiteral("OUT.TXT");
    const bool ran = WaitForFile(out, pid);
    QVERIFY2(WaitForExit(pid, ExitTimeout), "DOSBox did not exit after the program");
    QVERIFY2(QFile::exists(app->AppPath + program), "the program was deleted");
    QVERIFY2(ran, qPrintable(FLastCommandLine));
    QVERIFY(ReadFile(out).startsWith("ran"));
}

void TDosBoxRunTest::programInSubfolder_data()
{
    QTest::addColumn<bool>("picked"); // through the entry dialog; else stored with "/"
    QTest::newRow("picked through the entry dialog") << true;
    QTest::newRow("stored with a slash by an earlier version") << false;
}

void TDosBoxRunTest::programInSubfolder()
{
    QFETCH(bool, picked);
    auto app = MakeApp(QString::fromUtf8(picked ? "Unterordner Ä" : "Unterordner Ö"),
                       DosText({"@ECHO OFF"}));
    QVERIFY(WriteFile(app->AppPath + QStringLiteral("SUB/RUN.BAT"),
                      DosText({"@ECHO OFF", "ECHO sub %1> C:\\MARK.TMP", "REN C:\\MARK.TMP MARK.TXT"})));
    app->Parameters = QStringLiteral("eins");
    if (picked) {
        app->AppFile.clear();
        TShellDirDialog dirs;
        TSelectFromListDialog lists;
        TAppSettingsDialog dialog(&FSettings, &dirs, &lists);
        TPickerSeen seen;
        TNextModal edit([&](QWidget* window) {
            TNextModal pick([&](QWidget* picker) {
                ChooseFiles(picker, seen, {app->AppPath + QStringLiteral("SUB/RUN.BAT")});
            });
            Child<QAbstractButton>(window, "btExeFile")->click();
            QVERIFY(pick.wait());
            Child<QAbstractButton>(window, "btbOK")->click();
        });
        QVERIFY(dialog.Execute({}, *app, QStringLiteral("Miscellaneous"),
                               TAppSettingsDialog::TEntryKind::Existing));
        QVERIFY(edit.wait());
    } else {
        app->AppFile = QStringLiteral("SUB/RUN.BAT");
    }

    // Through the catalogue file and back, as the entry reaches a later Run.
    TCatalogue saved;
    saved.Folders = GetProgramFolders({});
    saved.Folders.IniName = app->AppPath + QStringLiteral("catalogue.ini");
    saved.BasicSettings = FSettings;
    saved.Add(std::make_unique<TDosBoxApp>(*app));
    SaveSettings(saved);
    TCatalogue loaded;
    loaded.Folders = saved.Folders;
    LoadSettings(loaded);
    QCOMPARE(loaded.Count(), 1);
    TDosBoxApp stored(loaded.App(0));
    QCOMPARE(stored.AppFile, QStringLiteral("SUB\\RUN.BAT"));

    const qint64 pid = Run(stored);
    QVERIFY2(pid > 0, qPrintable(FLastCommandLine));
    TDosBoxProcess dosbox(pid);
    const QString mark = app->AppPath + QStringLiteral("MARK.TXT");
    QVERIFY2(WaitForFile(mark, pid), qPrintable(QString::fromUtf8(ReadFile(RunConfigFile(stored)))));
    QCOMPARE(ReadFile(mark), QByteArray("sub eins\r\n"));
    QVERIFY(WaitForExit(pid, ExitTimeout));
}

void TDosBoxRunTest::cdMounted_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<TSetup>("setup");
    QTest::newRow("two images, one in a folder with a blank")
        << QString::fromUtf8("CD Spiel Ü") << TSetup([this](TDosBoxApp& app) {
        const QString one = FRoot + QStringLiteral("CD Bilder/eins.iso");
        const QString two = FRoot + QStringLiteral("zwei.iso");
        QVERIFY(MakeIso(one, QStringLiteral("EINS"), "from the CD\r\n"));
        QVERIFY(MakeIso(two, QStringLiteral("ZWEI"), "second image\r\n"));
        // DOSBox refuses the whole IMGMOUNT line when one of the images cannot be opened, so
        // the copy from the first shows that both were found.
        app.IsoImage = true;
        app.CdPath = QuoteIfSpace(one) + QLatin1Char(' ') + QuoteIfSpace(two) + QLatin1Char(' ');
    });
    QTest::newRow("drive from the drive list, mount point with a blank")
        << QString::fromUtf8("CD Laufwerk Spiel Ü") << TSetup([this](TDosBoxApp& app) {
               const QString folder = FRoot + QStringLiteral("CD Laufwerk/");
               QVERIFY(WriteFile(folder + QStringLiteral("DATA.TXT"), "from the CD\r\n"));
               app.IsoImage = false;
               app.CdPath = QStringLiteral("GAMES (") + folder + QLatin1Char(')');
           });
}

void TDosBoxRunTest::cdMounted()
{
    QFETCH(QString, folder);
    QFETCH(TSetup, setup);
    auto app = MakeApp(folder,
                       DosText({"@ECHO OFF", "COPY D:\\DATA.TXT C:\\CDCOPY.TMP",
                                "REN C:\\CDCOPY.TMP CDCOPY.TXT"}));
    app->MountCd = true;
    app->CdDrv = QLatin1Char('D');
    setup(*app);
    if (QTest::currentTestFailed())
        return;

    const qint64 pid = Run(*app);
    QVERIFY2(pid > 0, qPrintable(FLastCommandLine));
    TDosBoxProcess dosbox(pid);
    const QString copy = app->AppPath + QStringLiteral("CDCOPY.TXT");
    QVERIFY2(WaitForFile(copy, pid), qPrintable(QString::fromUtf8(ReadFile(RunConfigFile(*app)))));
    QCOMPARE(ReadFile(copy), QByteArray("from the CD\r\n"));
    QVERIFY(WaitForExit(pid, ExitTimeout));
}

void TDosBoxRunTest::cdAudioVolume()
{
    // DOSBox makes the CD audio channel when the image is mounted: a volume set before that is
    // lost, one set after it shows in the mixer's table.
    auto app = MakeApp(QString::fromUtf8("CD Audio Ä"),
                       DosText({"@ECHO OFF", "MIXER> C:\\MIX.TMP", "REN C:\\MIX.TMP MIX.TXT"}));
    const QString iso = FRoot + QStringLiteral("Audio CD/audio.iso");
    QVERIFY(MakeIso(iso, QStringLiteral("AUDIO"), "track\r\n"));
    app->MountCd = true;
    app->IsoImage = true;
    app->CdPath = QuoteIfSpace(iso) + QLatin1Char(' ');
    app->MixerChannels = ToDelimitedText({"CDAUDIO 30:40", "SB 50:75"});

    const qint64 pid = Run(*app);
    QVERIFY2(pid > 0, qPrintable(FLastCommandLine));
    TDosBoxProcess dosbox(pid);
    const QString out = app->AppPath + QStringLiteral("MIX.TXT");
    QVERIFY2(WaitForFile(out, pid), qPrintable(QString::fromUtf8(ReadFile(RunConfigFile(*app)))));
    const QString table = QString::fromLatin1(ReadFile(out));
    QVERIFY2(table.contains(QRegularExpression(QStringLiteral("\\bCDAUDIO\\s+30:40\\s"))),
             qPrintable(table));
    QVERIFY2(table.contains(QRegularExpression(QStringLiteral("\\bSB\\s+50:75\\s"))),
             qPrintable(table));
    QVERIFY(WaitForExit(pid, ExitTimeout));
}

void TDosBoxRunTest::folderNamesDosBoxTakes()
{
    // A "%" (a variable in the autoexec batch), a tab and a semicolon in the entry's folder, a
    // double quote and a tab in the folders of DOSBox and of its configuration: each name
    // reaches DOSBox whole.
    TBasicSettings settings = FSettings;
    settings.DosBoxPath = FRoot + QStringLiteral("DOS \"Box\"\t0.74/");
    QVERIFY(QDir().mkpath(settings.DosBoxPath));
    QVERIFY(QFile::link(QStandardPaths::findExecutable(QStringLiteral("dosbox")),
                        settings.DosBoxPath + QStringLiteral("dosbox")));
    settings.ConfFile = FRoot + QStringLiteral("Konf \"eins\"\t/dosbox.conf");
    QVERIFY(WriteFile(settings.ConfFile, ReadFile(FSettings.ConfFile)));
    auto app = MakeApp(QString::fromUtf8("100% Spiel;\tÄ"),
                       DosText({"@ECHO OFF", "ECHO %1> C:\\OUT.TMP", "REN C:\\OUT.TMP OUT.TXT"}));
    app->Parameters = QStringLiteral("angekommen");

    TTestUi ui;
    TSystemProcessStarter starter;
    TLauncher(ui, starter).Run(*app, settings);
    QCOMPARE(ui.Messages, QStringList());
    const qint64 pid = starter.LastProcessId();
    QVERIFY(pid > 0);
    TDosBoxProcess dosbox(pid);
    const QString out = app->AppPath + QStringLiteral("OUT.TXT");
    QVERIFY2(WaitForFile(out, pid), qPrintable(QString::fromUtf8(ReadFile(RunConfigFile(*app)))));
    QCOMPARE(ReadFile(out), QByteArray("angekommen\r\n"));
    QVERIFY(WaitForExit(pid, ExitTimeout));
}

void TDosBoxRunTest::firstRunCreatesDosBoxConfig()
{
    // A new user: no ~/.dosbox yet. The first Run has DOSBox write its configuration, names
    // it in the settings (to be saved) and asks nothing.
    TSandboxHome fresh;
    TCatalogue catalogue;
    catalogue.Folders = GetProgramFolders({});
    LoadSettings(catalogue);
    TBasicSettings settings = catalogue.BasicSettings;
    const QString dosboxFolder = fresh.home() + QStringLiteral(".dosbox/");
    QVERIFY(!QFile::exists(dosboxFolder));
    settings.RootPath = FRoot;
    auto app = MakeApp(QString::fromUtf8("Erster Start Ä"),
                       DosText({"@ECHO OFF", "ECHO first> FIRST.TMP", "REN FIRST.TMP FIRST.TXT"}));

    TTestUi ui;
    TSystemProcessStarter starter;
    TLauncher(ui, starter).Run(*app, settings);
    QCOMPARE(ui.Messages, QStringList());
    QCOMPARE(ui.Changes, 1);
    QCOMPARE(settings.ConfFile, dosboxFolder + QStringLiteral("dosbox-0.74-3.conf"));
    QCOMPARE(settings.MapperFile, dosboxFolder + QStringLiteral("mapper-0.74-3.map"));
    QVERIFY(ReadFile(settings.ConfFile).contains("[autoexec]"));
    const qint64 pid = starter.LastProcessId();
    QVERIFY(pid > 0);
    TDosBoxProcess dosbox(pid);
    QVERIFY(WaitForFile(app->AppPath + QStringLiteral("FIRST.TXT"), pid));
    QVERIFY(WaitForExit(pid, ExitTimeout));

    // The next Run finds it and changes nothing.
    QFile::remove(app->AppPath + QStringLiteral("FIRST.TXT"));
    TTestUi again;
    TSystemProcessStarter second;
    TLauncher(again, second).Run(*app, settings);
    QCOMPARE(again.Messages, QStringList());
    QCOMPARE(again.Changes, 0);
    TDosBoxProcess dosboxAgain(second.LastProcessId());
    QVERIFY(WaitForFile(app->AppPath + QStringLiteral("FIRST.TXT"), second.LastProcessId()));
    QVERIFY(WaitForExit(second.LastProcessId(), ExitTimeout));
}

void TDosBoxRunTest::firstRunFromTheMainWindow()
{
    // The same through the window: Run asks nothing, and the settings naming DOSBox's new
    // configuration are in the catalogue file at once.
    TSandboxHome fresh;
    const QString ini = FRoot + QStringLiteral("Katalog Ä/tarvik.ini");
    QVERIFY(QDir().mkpath(FRoot + QStringLiteral("Katalog Ä")));
    auto app = MakeApp(QString::fromUtf8("Fenster Ä"),
                       DosText({"@ECHO OFF", "ECHO window> WIN.TMP", "REN WIN.TMP WIN.TXT"}));
    {
        TCatalogue catalogue;
        catalogue.Folders.IniName = ini;
        catalogue.BasicSettings.DosBoxPath = FSettings.DosBoxPath;
        catalogue.BasicSettings.RootPath = FRoot;
        catalogue.CurApp = app->AppName;
        catalogue.Add(std::make_unique<TDosBoxApp>(*app));
        SaveSettings(catalogue);
    }
    const QString created = fresh.home() + QStringLiteral(".dosbox/dosbox-0.74-3.conf");
    QVERIFY(!QFile::exists(created));

    TProgramWindows windows(QStringList{QStringLiteral("/ini:") + ini});
    TfrmMain* main = windows.frmMain.get();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // Any question or message is noted and closed, so that the test cannot hang on one.
    QStringList shown;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&shown] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            shown << (box ? box->text() : window->windowTitle());
            window->close();
        }
    });
    watcher.start(100);
    QVERIFY(Ui(main).actRun->isEnabled());
    Ui(main).actRun->trigger();
    watcher.stop();
    QCOMPARE(shown, QStringList());

    const qint64 pid = main->ProcessStarter().LastProcessId();
    QVERIFY(pid > 0);
    TDosBoxProcess dosbox(pid);
    QVERIFY(QFile::exists(created));
    const auto stored = TUnicodeIniFile::CreateForRead(ini);
    QCOMPARE(stored->ReadString(QStringLiteral("Config"), QStringLiteral("ConfFile"), QString()),
             created);
    QVERIFY(WaitForFile(app->AppPath + QStringLiteral("WIN.TXT"), pid));
    QVERIFY(WaitForExit(pid, ExitTimeout));
    QVERIFY(main->close());
}

void TDosBoxRunTest::settingsDialogCompletesDosBoxFiles()
{
    // At first start the global settings dialog opens with empty fields; naming the DOSBox
    // folder there is enough: DOSBox writes its configuration and the dialog names its files.
    TSandboxHome fresh;
    TBasicSettings settings;
    const QString dosboxFolder = fresh.home() + QStringLiteral(".dosbox/");
    TShellDirDialog dirs;
    TDosBoxSetDialog dialog(nullptr, &dirs);
    TNextModal fill([&](QWidget* window) {
        Child<QLineEdit>(window, "edPath")->setText(FSettings.DosBoxPath);
        Child<QLineEdit>(window, "edRootPath")->setText(FRoot);
        Child<QAbstractButton>(window, "OKBtn")->click();
    });
    QVERIFY(dialog.Execute(settings));
    QVERIFY(fill.wait());
    QCOMPARE(settings.ConfFile, dosboxFolder + QStringLiteral("dosbox-0.74-3.conf"));
    QCOMPARE(settings.MapperFile, dosboxFolder + QStringLiteral("mapper-0.74-3.map"));
    QCOMPARE(settings.LangFile, QString());
    QVERIFY(ReadFile(settings.ConfFile).contains("[autoexec]"));
}

void TDosBoxRunTest::noAutoEndStaysAtPrompt()
{
    auto app = MakeApp(QString::fromUtf8("Prompt Ö"),
                       DosText({"@ECHO OFF", "ECHO ready> READY.TMP", "REN READY.TMP READY.TXT"}));
    app->AutoEnd = false;
    const qint64 pid = Run(*app);
    QVERIFY(pid > 0);
    TDosBoxProcess dosbox(pid);
    QVERIFY(WaitForFile(app->AppPath + QStringLiteral("READY.TXT"), pid));
    QTest::qWait(StayTime);
    QVERIFY2(ProcessAlive(pid), "DOSBox ended without an EXIT line");
    QVERIFY(dosbox.End());
}

void TDosBoxRunTest::mapperStartsWithOwnMapperFile()
{
    // A global mapper file next to the global configuration, as DOSBox names it there.
    const QString globalMapper = FSettings.MapperFile;
    QVERIFY2(globalMapper.startsWith(FHome->home()), qPrintable(globalMapper));
    QVERIFY(WriteFile(globalMapper, "hand_shutdown \"key 290 mod1\"\n"));
    auto app = MakeApp(QString::fromUtf8("Tasten Ä"), DosText({"@ECHO OFF"}));

    TTestUi ui;
    TSystemProcessStarter starter;
    TLauncher(ui, starter).StartMapper(*app, FSettings);
    QCOMPARE(ui.Messages, QStringList());
    TDosBoxProcess dosbox(starter.LastProcessId());
    const QString own = app->AppPath + QStringLiteral("appmapper.map");
    QCOMPARE(app->AppMapper, own);
    QCOMPARE(ReadFile(own), ReadFile(globalMapper));
    QVERIFY(ReadFile(RunConfigFile(*app)).contains(("mapperfile=" + own).toUtf8()));
    // The mapper waits for a person: DOSBox has to be still there, not ended by an error.
    QTest::qWait(StayTime);
    QVERIFY(ProcessAlive(starter.LastProcessId()));
    QVERIFY(dosbox.End());
}

void TDosBoxRunTest::plainStartStaysAtPrompt()
{
    // A language file DOSBox loads (it exits at once on one it cannot load) and a layout.
    TBasicSettings settings = FSettings;
    settings.LangFile = FRoot + QStringLiteral("Sprache Ä/german.lng");
    QVERIFY(WriteFile(settings.LangFile, ":SHELL_STARTUP_BEGIN\nWillkommen\n.\n"));
    settings.KeyLayout = QStringLiteral("GR");
    TTestUi ui;
    TSystemProcessStarter starter;
    TLauncher(ui, starter).StartDosBox(settings);
    QCOMPARE(ui.Messages, QStringList());
    TDosBoxProcess dosbox(starter.LastProcessId());
    QVERIFY(starter.LastProcessId() > 0);
    QTest::qWait(StayTime);
    QVERIFY2(ProcessAlive(starter.LastProcessId()), qPrintable(DosBoxCommand(settings).Text()));
    QVERIFY(dosbox.End());
}

QTEST_MAIN(TDosBoxRunTest)
#include "tst_dosboxrun.moc"

// The program itself, started as a user starts it: the command-line answers without a
// display, --run starting the real DOSBox without the window, a second start handing its
// request to the running Tarvik, a start after a crashed Tarvik, and a desktop launcher of an
// entry with an awkward name run the way the desktop runs it.
// GLib before Qt: its structures have members named "signals".
#include <gio/gdesktopappinfo.h>

#include "catalogue/CatalogueFile.h"
#include "launcher/EntryLaunchers.h"
#include "launcher/Launcher.h"
#include "ui/SingleInstance.h"

#include "TestEnv.h"
#include "WindowTests.h"

#include <QLocalSocket>
#include <QProcess>
#include <QtTest>


#include <signal.h>

using namespace TestEnv;

namespace {

const QString Program = QStringLiteral(TARVIK_PROGRAM);
// Bounds for the program and DOSBox; both take about a second on an idle machine.
constexpr int FinishTimeout = 60000;
constexpr int ResultTimeout = 60000;

struct TResult {
    int Exit = -1;
    QString Out;
    QString Err;
    // Where the program's output went; a DOSBox it started could write there later.
    QString OutFile;
    QString ErrFile;
};

QByteArray DosText(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// Ends a program started by a test when the test ends, whatever happened in between.
class TRunning {
public:
    explicit TRunning(QProcess& process) : FProcess(process) {}
    ~TRunning()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(FinishTimeout);
        }
    }

private:
    QProcess& FProcess;
};

} // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void runStartsDosBoxWithoutWindow();
    void secondStartHandsOver();
    void startAfterCrash();
    void desktopLauncherRunsTheEntry();

private:
    // An entry whose RUN.BAT writes OUT.TXT into its folder; returns that file.
    QString AddEntry(const QString& name);
    void WriteCatalogue();
    TResult Run(const QStringList& args, bool display = true);
    // The environment of a start: no display at all, or the offscreen one.
    QProcessEnvironment Environment(bool display) const;
    bool WaitServing() const;

    std::unique_ptr<TSandboxHome> FHome;
    QString FRoot;
    QString FIni;
    TCatalogue FCatalogue;
};

void TestProgram::initTestCase()
{
    QVERIFY2(QFileInfo(Program).isExecutable(), qPrintable(Program));
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    FRoot = FHome->home() + QStringLiteral("games/");
    FIni = FRoot + QStringLiteral("catalogue.ini");

    // DOSBox's own configuration in the sandbox, without sound.
    const QString dosbox = QStandardPaths::findExecutable(QStringLiteral("dosbox"));
    QVERIFY2(!dosbox.isEmpty(), "dosbox is not installed (Debian package dosbox)");
    QProcess printConf;
    printConf.setProcessEnvironment(Environment(false));
    printConf.start(dosbox, {QStringLiteral("-printconf")});
    QVERIFY(printConf.waitForFinished(FinishTimeout));
    const QString confFile = QString::fromLocal8Bit(printConf.readAllStandardOutput()).trimmed();
    QVERIFY2(confFile.startsWith(FHome->home()), qPrintable(confFile));
    QString conf = QString::fromUtf8(ReadFile(confFile));
    conf.replace(QStringLiteral("nosound=false"), QStringLiteral("nosound=true"));
    conf.replace(QStringLiteral("mpu401=intelligent"), QStringLiteral("mpu401=none"));
    QVERIFY(WriteFile(confFile, conf.toUtf8()));

    FCatalogue.Folders.IniName = FIni;
    FCatalogue.BasicSettings.DosBoxPath = QFileInfo(dosbox).absolutePath() + QLatin1Char('/');
    FCatalogue.BasicSettings.ConfFile = confFile;
    FCatalogue.BasicSettings.RootPath = FRoot;
}

void TestProgram::cleanupTestCase()
{
    // DOSBoxes started by the program inherit its output, and with it ctest's pipe: end the
    // ones still running from this sandbox, or ctest waits for them.
    QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-f"), FHome->home()});
    FHome.reset();
}

QProcessEnvironment TestProgram::Environment(bool display) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
        environment.remove(QLatin1String(name));
    // English unless the command line says otherwise.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    return environment;
}

QString TestProgram::AddEntry(const QString& name)
{
    auto app = std::make_unique<TDosBoxApp>(FCatalogue.BasicSettings.ConfFile, 437);
    app->AppName = name;
    app->AppPath =
        FRoot + QStringLiteral("entry%1/").arg(FCatalogue.Count() + 1);
    app->AppFile = QStringLiteral("RUN.BAT");
    app->MountCd = false;
    app->AutoEnd = true;
    WriteFile(app->AppPath + app->AppFile,
              DosText({"@ECHO OFF", "ECHO ran> C:\\OUT.TMP", "REN C:\\OUT.TMP OUT.TXT"}));
    const QString out = app->AppPath + QStringLiteral("OUT.TXT");
    FCatalogue.Add(std::move(app));
    return out;
}

void TestProgram::WriteCatalogue()
{
    SaveSettings(FCatalogue);
}

TResult TestProgram::Run(const QStringList& args, bool display)
{
    // Files, not pipes: the DOSBox that the program starts keeps writing to them after the
    // program has ended, and a closed pipe would end it.
    static int runs = 0;
    ++runs;
    const QString out = FHome->home() + QStringLiteral("program%1.out").arg(runs);
    const QString err = FHome->home() + QStringLiteral("program%1.err").arg(runs);
    QProcess process;
    process.setProcessEnvironment(Environment(display));
    process.setStandardOutputFile(out);
    process.setStandardErrorFile(err);
    process.start(Program, args);
    TResult result;
    result.OutFile = out;
    result.ErrFile = err;
    if (!process.waitForFinished(FinishTimeout)) {
        process.kill();
        process.waitForFinished(FinishTimeout);
        return result;
    }
    result.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // What the program wrote; what a DOSBox started after it writes comes later.
    result.Out = QString::fromUtf8(ReadFile(out));
    result.Err = QString::fromUtf8(ReadFile(err));
    return result;
}

bool TestProgram::WaitServing() const
{
    return QTest::qWaitFor(
        [this] {
            QLocalSocket socket;
            socket.connectToServer(TSingleInstance::ServerName(FIni));
            return socket.waitForConnected(100);
        },
        FinishTimeout);
}

void TestProgram::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errStart");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "tarvik 1.7.7\n" << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: tarvik [OPTION]..."
                            << QString();
    QTest::newRow("--help in German")
        << QStringList{"--lang", "de", "-h"} << 0 << "Aufruf: tarvik [OPTION]..." << QString();
    // The category as stored, whatever the language: empty for the default category.
    QTest::newRow("--list") << QStringList{"--list", "/ini:%1"} << 0 << "Spiel 1\t\nDoom\t\n"
                            << QString();
    QTest::newRow("--list in German") << QStringList{"--lang", "de", "--list", "--ini", "%1"} << 0
                                      << "Spiel 1\t\nDoom\t\n" << QString();
    QTest::newRow("--list of a catalogue that does not exist")
        << QStringList{"--ini", "%m", "--list"} << 1 << QString()
        << "The catalogue file \"%m\" does not exist.\n";
    QTest::newRow("a language Tarvik does not have")
        << QStringList{"--lang", "xx", "--help"} << 0 << "Usage: tarvik [OPTION]..."
        << "tarvik: there is no language \"xx\"; the languages are: de (Deutsch), en (English)\n";
    QTest::newRow("--run needs a display")
        << QStringList{"--ini", "%1", "--run", "Doom"} << 1 << QString()
        << "tarvik: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): the window and "
           "--run need a graphical session\n";
    QTest::newRow("--run needs a display, in German")
        << QStringList{"--lang", "de", "--ini", "%1", "--run", "Doom"} << 1 << QString()
        << "tarvik: keine Anzeige";
    QTest::newRow("the window needs a display")
        << QStringList{"--ini", "%1"} << 1 << QString() << "tarvik: no display";
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << 2 << QString()
        << "tarvik: unknown option \"--frobnicate\"\n\nUsage: tarvik [OPTION]...";
}

void TestProgram::answersWithoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, out);
    QFETCH(QString, errStart);
    while (FCatalogue.Count() > 0)
        FCatalogue.Remove(FCatalogue.Count() - 1);
    AddEntry(QStringLiteral("Spiel 1"));
    AddEntry(QStringLiteral("Doom"));
    WriteCatalogue();
    const QString missing = FRoot + QStringLiteral("missing.ini");
    for (QString& arg : args)
        arg.replace(QStringLiteral("%1"), FIni).replace(QStringLiteral("%m"), missing);
    errStart.replace(QStringLiteral("%m"), missing);

    const TResult result = Run(args, false);
    QCOMPARE(result.Exit, exit);
    if (out.endsWith(QLatin1Char('\n')) || out.isEmpty())
        QCOMPARE(result.Out, out);
    else
        QVERIFY2(result.Out.startsWith(out), qPrintable(result.Out));
    if (errStart.isEmpty())
        QVERIFY2(result.Err.isEmpty(), qPrintable(result.Err));
    else
        QVERIFY2(result.Err.startsWith(errStart), qPrintable(result.Err));
}

void TestProgram::runStartsDosBoxWithoutWindow()
{
    while (FCatalogue.Count() > 0)
        FCatalogue.Remove(FCatalogue.Count() - 1);
    AddEntry(QStringLiteral("Doom"));
    const QString out = AddEntry(QString::fromUtf8("Spiel \"1\" 100% Größe"));
    const QString cafeOut = AddEntry(QString::fromUtf8("Café"));
    WriteCatalogue();
    QFile::remove(DosBoxLogFile());

    const TResult result =
        Run({"--ini", FIni, "--run", QString::fromUtf8("spiel \"1\" 100% GRÖßE")});
    QCOMPARE(result.Exit, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), ResultTimeout);
    QCOMPARE(ReadFile(out).trimmed(), QByteArray("ran"));
    // DOSBox greets before it runs the batch file, and ends after it (its output may wait in
    // its buffer until then): the words go to the log, none to the terminal of the start.
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(DosBoxLogFile()).contains("DOSBox version"), ResultTimeout);
    QVERIFY2(!ReadFile(result.OutFile).contains("DOSBox"), ReadFile(result.OutFile).constData());
    QVERIFY2(!ReadFile(result.ErrFile).contains("DOSBox"), ReadFile(result.ErrFile).constData());

    // Accents ignored as the search ignores them, when one name alone matches.
    const TResult cafe = Run({"--ini", FIni, "--run", "CAFE"});
    QCOMPARE(cafe.Exit, 0);
    QVERIFY2(cafe.Err.isEmpty(), qPrintable(cafe.Err));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(cafeOut), ResultTimeout);
}

void TestProgram::secondStartHandsOver()
{
    while (FCatalogue.Count() > 0)
        FCatalogue.Remove(FCatalogue.Count() - 1);
    const QString out = AddEntry(QStringLiteral("Commander Keen"));
    WriteCatalogue();

    QProcess running;
    running.setProcessEnvironment(Environment(true));
    running.setProcessChannelMode(QProcess::ForwardedChannels);
    running.start(Program, {"--ini", FIni});
    TRunning end(running);
    QVERIFY(running.waitForStarted(FinishTimeout));
    QVERIFY(WaitServing());

    // A plain second start raises the running window and ends.
    QCOMPARE(Run({"--ini", FIni}).Exit, 0);
    QCOMPARE(running.state(), QProcess::Running);

    // --run: the running Tarvik starts the entry.
    const TResult forwarded = Run({"/ini:" + FIni, "--run", "commander keen"});
    QCOMPARE(forwarded.Exit, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), ResultTimeout);

    // An unknown name is refused by the running one, with the names that come close.
    const TResult refused = Run({"--ini", FIni, "--run", "Commander Ken"});
    QCOMPARE(refused.Exit, 1);
    QCOMPARE(refused.Err, QStringLiteral("No entry is named \"Commander Ken\".\n"
                                         "Names that come close: \"Commander Keen\"\n"));
    QCOMPARE(running.state(), QProcess::Running);
}

void TestProgram::startAfterCrash()
{
    while (FCatalogue.Count() > 0)
        FCatalogue.Remove(FCatalogue.Count() - 1);
    const QString out = AddEntry(QStringLiteral("Prince"));
    WriteCatalogue();

    // A Tarvik that dies leaves its lock and its socket behind.
    QProcess crashed;
    crashed.setProcessEnvironment(Environment(true));
    crashed.start(Program, {"--ini", FIni});
    TRunning end(crashed);
    QVERIFY(crashed.waitForStarted(FinishTimeout));
    QVERIFY(WaitServing());
    ::kill(pid_t(crashed.processId()), SIGKILL);
    QVERIFY(crashed.waitForFinished(FinishTimeout));
    QVERIFY(QFile::exists(TSingleInstance::LockFileName(FIni)));
    QVERIFY(QFile::exists(TSingleInstance::ServerName(FIni)));

    // The next start does the work itself.
    QCOMPARE(Run({"--ini", FIni, "--run", "Prince"}).Exit, 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), ResultTimeout);
}

void TestProgram::desktopLauncherRunsTheEntry()
{
    // A name with quotes, "%", "$", a backquote, a backslash and non-ASCII letters.
    const QString name = QString::fromUtf8("Das \"Spiel\" 100% $HOME `x` C:\\ Größe");
    while (FCatalogue.Count() > 0)
        FCatalogue.Remove(FCatalogue.Count() - 1);
    AddEntry(QStringLiteral("Das Spiel"));
    const QString out = AddEntry(name);
    WriteCatalogue();

    const QString file =
        Platform::WriteDesktopLauncher(EntryLauncher(FCatalogue.App(FCatalogue.Count() - 1),
                                                     Platform::TLauncherIcon(), FIni, Program));
    GDesktopAppInfo* info =
        g_desktop_app_info_new_from_filename(QFile::encodeName(file).constData());
    QVERIFY(info);
    // The desktop starts the launcher with its own environment: here the offscreen one.
    GAppLaunchContext* context = g_app_launch_context_new();
    const QProcessEnvironment environment = Environment(true);
    for (const QString& key : environment.keys())
        g_app_launch_context_setenv(context, key.toUtf8().constData(),
                                    environment.value(key).toUtf8().constData());
    g_app_launch_context_unsetenv(context, "DISPLAY");
    GError* error = nullptr;
    const gboolean launched = g_app_info_launch(G_APP_INFO(info), nullptr, context, &error);
    const QString message = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    g_object_unref(context);
    g_object_unref(info);
    QVERIFY2(launched, qPrintable(message));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), ResultTimeout);
    QCOMPARE(ReadFile(out).trimmed(), QByteArray("ran"));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

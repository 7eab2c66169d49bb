// The real program under a real window manager: an X server of its own (Xvfb) with openbox,
// which frames the windows as a desktop does. The main window's placement survives start and
// quit unchanged, a place on no monitor opens centred, and a termination signal saves as a
// normal close does. Driven as a user does: openbox closes the window on Alt+F4.
#include "catalogue/CatalogueFile.h"

#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace TestEnv;

namespace {

const QString Program = QStringLiteral(TARVIK_BUILD_DATA_DIR "/tarvik");
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

QRect PlacementOf(const TCatalogue& catalogue)
{
    const TWindowPlacement& place = catalogue.Placement;
    return {place.Left, place.Top, place.Width, place.Height};
}

} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void placementSurvivesStarts();
    void placementOnNoMonitorOpensCentred();
    void terminationSaves();

private:
    // Runs xdotool with the arguments on the test's display; its output.
    QString XdoTool(const QStringList& arguments, int timeoutMs = 20000);
    // Starts the program and waits until its main window is shown; the window's id.
    QString Start(QProcess& program);
    // Closes the main window with Alt+F4 and waits for the program to end.
    void Quit(QProcess& program, const QString& window);
    // One start and quit; the placement stored afterwards.
    QRect Cycle();
    std::unique_ptr<TCatalogue> ReadBack() const;
    void Forget();

    std::unique_ptr<TSandboxHome> FHome;
    QProcess FServer;
    QProcess FWindowManager;
    QString FDisplay;
    QString FIni;
};

void TestWindowManager::initTestCase()
{
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    FIni = FHome->path() + QStringLiteral("/.config/tarvik.ini");
    QVERIFY2(QFileInfo(Program).isExecutable(), qPrintable(Program + " is not built"));
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "dosbox"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is not installed (scripts/packages.sh)")
                                .arg(QLatin1String(tool))));

    // The server picks a free display and names it on its output once it takes connections.
    FServer.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(ScreenWidth).arg(ScreenHeight),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(FServer.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return FServer.canReadLine() || FServer.state() != QProcess::Running; },
                            30000));
    const QString number = QString::fromLatin1(FServer.readLine()).trimmed();
    QVERIFY2(!number.isEmpty(), FServer.readAllStandardError().constData());
    FDisplay = QLatin1Char(':') + number;

    // openbox runs the command once it manages the screen.
    const QString ready = FHome->path() + QStringLiteral("/wm-ready");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FDisplay);
    FWindowManager.setProcessEnvironment(environment);
    FWindowManager.start(QStringLiteral("openbox"),
                         {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                          QStringLiteral("touch ") + ready});
    QVERIFY(FWindowManager.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(ready); }, 30000));
}

void TestWindowManager::cleanupTestCase()
{
    for (QProcess* process : {&FWindowManager, &FServer}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(10000))
            process->kill();
        process->waitForFinished(5000);
    }
}

QString TestWindowManager::XdoTool(const QStringList& arguments, int timeoutMs)
{
    QProcess xdo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FDisplay);
    xdo.setProcessEnvironment(environment);
    xdo.start(QStringLiteral("xdotool"), arguments);
    if (!xdo.waitForFinished(timeoutMs)) {
        xdo.kill();
        xdo.waitForFinished();
        qWarning() << "xdotool" << arguments << "did not finish";
        return {};
    }
    return QString::fromLatin1(xdo.readAllStandardOutput()).trimmed();
}

QString TestWindowManager::Start(QProcess& program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), FDisplay);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The libraries of the X connection keep caches until the end: no leak of ours.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(Program, {QStringLiteral("/lang:en")});
    if (!program.waitForStarted())
        return {};
    // Shown means mapped, and openbox maps a window only once it has framed it.
    return XdoTool({QStringLiteral("search"), QStringLiteral("--sync"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(program.processId()), QStringLiteral("--name"),
                    QStringLiteral("Tarvik")},
                   60000)
        .section(QLatin1Char('\n'), 0, 0);
}

void TestWindowManager::Quit(QProcess& program, const QString& window)
{
    XdoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    XdoTool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    QVERIFY2(program.waitForFinished(60000), "the program did not end on Alt+F4");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QRect TestWindowManager::Cycle()
{
    QProcess program;
    const QString window = Start(program);
    if (window.isEmpty()) {
        program.kill();
        program.waitForFinished();
        qWarning("the main window did not appear");
        return {};
    }
    Quit(program, window);
    return PlacementOf(*ReadBack());
}

std::unique_ptr<TCatalogue> TestWindowManager::ReadBack() const
{
    auto catalogue = std::make_unique<TCatalogue>();
    catalogue->Folders.IniName = FIni;
    LoadSettings(*catalogue);
    return catalogue;
}

void TestWindowManager::Forget()
{
    QFile::remove(FIni);
}

void TestWindowManager::placementSurvivesStarts()
{
    Forget();
    // From a fresh home: the first quit stores where the window opened.
    const QRect first = Cycle();
    QCOMPARE(first, QRect(DefaultWindowPos, DefaultWindowPos, DefaultWindowWidth,
                          DefaultWindowHeight));
    for (int start = 2; start <= 4; ++start)
        QCOMPARE(Cycle(), first);

    // Moved and resized by the user: that placement survives the next starts in turn.
    QProcess program;
    const QString window = Start(program);
    QVERIFY(!window.isEmpty());
    XdoTool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window,
             QStringLiteral("640"), QStringLiteral("450")});
    XdoTool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window,
             QStringLiteral("300"), QStringLiteral("200")});
    Quit(program, window);
    const QRect moved = PlacementOf(*ReadBack());
    QVERIFY(moved != first);
    QCOMPARE(moved.size(), QSize(640, 450));
    for (int start = 1; start <= 3; ++start)
        QCOMPARE(Cycle(), moved);
}

void TestWindowManager::placementOnNoMonitorOpensCentred()
{
    Forget();
    // A placement from a larger monitor that is gone.
    const auto catalogue = ReadBack();
    catalogue->Placement = {2600, 1500, 390, 554};
    SaveSettings(*catalogue);
    const QRect centred((ScreenWidth - 554) / 2, (ScreenHeight - 390) / 2, 554, 390);
    QCOMPARE(Cycle(), centred);
    QCOMPARE(Cycle(), centred);
}

void TestWindowManager::terminationSaves()
{
    // A fresh home has no catalogue file: only the signal's save can write one.
    Forget();
    QProcess program;
    const QString window = Start(program);
    QVERIFY(!window.isEmpty());
    QVERIFY(!QFileInfo::exists(FIni));
    program.terminate();
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFileInfo::exists(FIni));
    QCOMPARE(PlacementOf(*ReadBack()), QRect(DefaultWindowPos, DefaultWindowPos,
                                            DefaultWindowWidth, DefaultWindowHeight));
}

QTEST_GUILESS_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"

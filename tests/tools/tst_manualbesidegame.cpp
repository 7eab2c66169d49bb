// The text viewer beside the main window: while a large manual is still loading, the main window
// takes its commands and starts the game in the real DOSBox; the manual arrives whole meanwhile.
#include "catalogue/CatalogueFile.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"
#include "support/LangUtils.h"
#include "tools/ShowMemo.h"
#include "tools/TextLoader.h"

#include "CatalogueWindows.h"
#include "TestEnv.h"
#include "WindowTests.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>

#include <memory>
#include <signal.h>

using namespace TestEnv;

namespace {

// A DOS manual of several megabytes in code page 437.
QByteArray LargeManual(int lines)
{
    QByteArray data;
    // About 64 bytes are reserved per line. Each line ends in CR LF, which the viewer shows as a
    // single line break.
    data.reserve(lines * 64);
    for (int i = 0; i < lines; ++i)
        data.append("\xBA Line " + QByteArray::number(i) + " of the manual, words and more.\r\n");
    return data;
}

} // namespace

class TestManualBesideGame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void gameStartsWhileManualLoads();

private:
    // The sandbox home holds the catalogue and the game folder for the whole test case.
    std::unique_ptr<TSandboxHome> FHome;
};

void TestManualBesideGame::initTestCase()
{
    // The sandbox is created before any settings are written, so they land inside it.
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    SetDataFolder(QStringLiteral(TARVIK_BUILD_DATA_DIR));
    // English is forced so that the viewer's window title can be compared literally.
    InitTranslation(QString(), QString(),
                    {QLatin1String(RuntimeDomain), QLatin1String(UnitsDomain)},
                    {QStringLiteral("-lang:en")});
}

void TestManualBesideGame::gameStartsWhileManualLoads()
{
    // Dummy SDL drivers let DOSBox run with no display or sound device.
    TEnvVar video("SDL_VIDEODRIVER", QStringLiteral("dummy"));
    TEnvVar audio("SDL_AUDIODRIVER", QStringLiteral("dummy"));
    const QString dosbox = QStandardPaths::findExecutable(QStringLiteral("dosbox"));
    QVERIFY2(!dosbox.isEmpty(), "dosbox is not installed (Debian package dosbox)");
    const QString confFile = WriteSilentDosBoxConfig(dosbox);
    QVERIFY(!confFile.isEmpty());

    const QString root = FHome->home() + QStringLiteral("games/");
    const QString appPath = root + QStringLiteral("game/");
    // The batch file writes RESULT.TMP and then renames it, so OUT.TXT only appears once its
    // content is complete.
    QVERIFY(WriteFile(appPath + QStringLiteral("RUN.BAT"),
                      "@ECHO OFF\r\nECHO done> RESULT.TMP\r\nREN RESULT.TMP OUT.TXT\r\n"));
    const int lineCount = 200000;
    const QByteArray manualBytes = LargeManual(lineCount);
    // A manual of at least ten times the threaded threshold is still loading when the checks below
    // look.
    QVERIFY(manualBytes.size() >= 10 * TTextLoader::ThreadedLoadBytes);
    const QString manual = appPath + QStringLiteral("MANUAL.TXT");
    QVERIFY(WriteFile(manual, manualBytes));

    TCatalogue catalogue;
    catalogue.Folders.IniName = root + QStringLiteral("catalogue.ini");
    catalogue.BasicSettings.DosBoxPath = QFileInfo(dosbox).absolutePath() + QLatin1Char('/');
    catalogue.BasicSettings.ConfFile = confFile;
    catalogue.BasicSettings.RootPath = root;
    catalogue.BasicSettings.Codepage = 437;
    catalogue.CurApp = QStringLiteral("Game");
    auto app = std::make_unique<TDosBoxApp>(confFile, 437);
    app->AppName = QStringLiteral("Game");
    app->AppPath = appPath;
    app->AppFile = QStringLiteral("RUN.BAT");
    app->ManFile = manual;
    app->MountCd = false;
    catalogue.Add(std::move(app));
    // The catalogue is saved to IniName, which the program windows read through the "/ini:"
    // argument.
    SaveSettings(catalogue);

    TProgramWindows windows({QStringLiteral("/ini:") + catalogue.Folders.IniName});
    TfrmMain* main = windows.frmMain.get();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    TShowTextDialog* viewer = windows.ShowTextDialog.get();

    // The manual opens; its text is read on another thread while the call returns at once.
    Ui(main).actShowMan->trigger();
    QVERIFY(viewer->isVisible());
    QVERIFY(viewer->Loading());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Manual for Game [%1]").arg(manual));

    // The main window starts the game meanwhile, the manual still on its way.
    QVERIFY(Ui(main).actRun->isEnabled());
    Ui(main).actRun->trigger();
    // A process id above zero shows that the game was actually launched.
    const qint64 pid = main->ProcessStarter().LastProcessId();
    QVERIFY(pid > 0);
    // Still loading after the start proves the two overlap.
    QVERIFY(viewer->Loading());

    // Both finish: the game writes its file, the viewer shows the whole manual.
    const QString out = appPath + QStringLiteral("OUT.TXT");
    // This returns early if DOSBox exits without writing the file, instead of waiting out the full
    // 60 seconds.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(out) || !ProcessAlive(pid); }, 60000));
    // The result is recorded before any kill, so a game that wrote its file still passes even if
    // DOSBox must be killed afterwards.
    const bool written = QFile::exists(out);
    if (!QTest::qWaitFor([&] { return !ProcessAlive(pid); }, 30000))
        ::kill(pid_t(pid), SIGKILL);
    QVERIFY(written);
    QVERIFY(ReadFile(out).startsWith("done"));
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->Loading(), 120000);
    QCOMPARE(viewer->ShownFile(), manual);
    // characterCount includes the document's final paragraph separator, hence the minus 1. Each of
    // the 200000 CR LF pairs shows as one character, so the expected count is one less per line.
    QCOMPARE(viewer->TextArea()->document()->characterCount() - 1,
             QString::fromLatin1(manualBytes).size() - lineCount);

    viewer->close();
    // Closing the viewer drops its text, leaving an empty document.
    QVERIFY(viewer->TextArea()->document()->isEmpty());
    QVERIFY(main->close());
}

QTEST_MAIN(TestManualBesideGame)
#include "tst_manualbesidegame.moc"

// One Tarvik per catalogue: the lock, the socket's name, the protocol, and the starts that must
// never hang: a lock left by a crash, a socket name taken by a stale file, a running Tarvik that
// does not answer.
#include "ui/SingleInstance.h"

#include "TestEnv.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <cstdlib>

using namespace TestEnv;

namespace {

// Set in the environment of a copy of this program that only takes a lock and dies with it.
const char* const TakeLockVariable = "TARVIK_TEST_TAKE_LOCK";

// A Tarvik serving a catalogue from a thread of its own, as another process would.
class TServingThread {
public:
    explicit TServingThread(const QString& catalogue)
    {
        FThread.start();
        FInstance = new TSingleInstance(catalogue);
        FInstance->moveToThread(&FThread);
        QMetaObject::invokeMethod(
            FInstance,
            [this] {
                const auto answer = [this](const TInstanceRequest& r) {
                    const QMutexLocker locker(&Mutex);
                    Received.push_back(r);
                    TInstanceReply reply;
                    if (r.Command == TInstanceRequest::TCommand::Run && r.Name == "Unknown") {
                        reply.Ok = false;
                        reply.Message = QStringLiteral("No entry is named \"Unknown\".");
                    }
                    return reply;
                };
                Listening = FInstance->TryLock() && FInstance->Listen(answer);
            },
            Qt::BlockingQueuedConnection);
    }
    ~TServingThread()
    {
        QMetaObject::invokeMethod(FInstance, [this] { delete FInstance; },
                                  Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }

    bool Listening = false;
    QMutex Mutex;
    std::vector<TInstanceRequest> Received;

private:
    QThread FThread;
    TSingleInstance* FInstance = nullptr;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void linesRoundTrip_data();
    void linesRoundTrip();
    void junkIsNoRequest_data();
    void junkIsNoRequest();
    void serverNamePerCatalogueAndUser();
    void oneLockPerCatalogue();
    void requestReachesTheRunningOne();
    void nobodyServing();
    void runningOneDoesNotAnswer();
    void socketNameTakenByStaleFile();
    void lockLeftByCrash();

private:
    std::unique_ptr<TSandboxHome> FHome;
    QString Catalogue(const QString& name) const { return FHome->home() + name; }
};

void TestSingleInstance::initTestCase()
{
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
}

void TestSingleInstance::linesRoundTrip_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("activate") << int(TInstanceRequest::TCommand::Activate) << QString();
    QTest::newRow("run") << int(TInstanceRequest::TCommand::Run) << QString("Commander Keen");
    QTest::newRow("run, a name with every kind of character")
        << int(TInstanceRequest::TCommand::Run)
        << QString::fromUtf8("\"Größe\"\n100% {\"json\":1}\t\\ 日本");
}

void TestSingleInstance::linesRoundTrip()
{
    QFETCH(int, command);
    QFETCH(QString, name);
    TInstanceRequest request;
    request.Command = TInstanceRequest::TCommand(command);
    request.Name = name;
    const QByteArray line = request.ToLine();
    QVERIFY(line.endsWith('\n'));
    QCOMPARE(line.count('\n'), 1); // one line, whatever the name holds
    const std::optional<TInstanceRequest> back = TInstanceRequest::FromLine(line);
    QVERIFY(back.has_value());
    QCOMPARE(int(back->Command), command);
    QCOMPARE(back->Name, name);

    TInstanceReply reply;
    reply.Ok = false;
    reply.Message = name;
    const std::optional<TInstanceReply> replyBack = TInstanceReply::FromLine(reply.ToLine());
    QVERIFY(replyBack.has_value());
    QVERIFY(!replyBack->Ok);
    QCOMPARE(replyBack->Message, name);
}

void TestSingleInstance::junkIsNoRequest_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray("\n");
    QTest::newRow("not JSON") << QByteArray("run Doom\n");
    QTest::newRow("an array") << QByteArray("[\"run\"]\n");
    QTest::newRow("unknown command") << QByteArray("{\"command\":\"format\"}\n");
    QTest::newRow("run without a name") << QByteArray("{\"command\":\"run\"}\n");
    QTest::newRow("run with a number") << QByteArray("{\"command\":\"run\",\"name\":5}\n");
}

void TestSingleInstance::junkIsNoRequest()
{
    QFETCH(QByteArray, line);
    QVERIFY(!TInstanceRequest::FromLine(line).has_value());
    QVERIFY(!TInstanceReply::FromLine(line).has_value());
}

void TestSingleInstance::serverNamePerCatalogueAndUser()
{
    const QString catalogue = Catalogue(QStringLiteral("games/tarvik.ini"));
    QVERIFY(QDir().mkpath(FHome->home() + QStringLiteral("games")));
    QVERIFY(QFile::link(FHome->home() + QStringLiteral("games"),
                        FHome->home() + QStringLiteral("link")));
    const QString name = TSingleInstance::ServerName(catalogue);
    // In the user's own runtime folder, short enough for a socket address.
    QVERIFY2(name.startsWith(FHome->home() + QStringLiteral("runtime/tarvik-")), qPrintable(name));
    QVERIFY(name.toUtf8().size() < 100);
    // The same catalogue by another path: the same name.
    QCOMPARE(TSingleInstance::ServerName(FHome->home() + QStringLiteral("link/tarvik.ini")), name);
    QCOMPARE(
        TSingleInstance::ServerName(FHome->home() + QStringLiteral("games/../games/tarvik.ini")),
        name);
    // Another catalogue, another user: another name.
    QVERIFY(TSingleInstance::ServerName(Catalogue(QStringLiteral("games/other.ini"))) != name);
    {
        TEnvVar user("USER", QStringLiteral("someone-else"));
        QVERIFY(TSingleInstance::ServerName(catalogue) != name);
    }
    QCOMPARE(TSingleInstance::LockFileName(catalogue), catalogue + QStringLiteral(".lock"));
}

void TestSingleInstance::oneLockPerCatalogue()
{
    const QString catalogue = Catalogue(QStringLiteral("lock/tarvik.ini"));
    TSingleInstance first(catalogue);
    TSingleInstance second(catalogue);
    TSingleInstance other(Catalogue(QStringLiteral("lock/other.ini")));
    QVERIFY(first.TryLock());
    QVERIFY(QFile::exists(catalogue + QStringLiteral(".lock")));
    QVERIFY(!second.TryLock());
    QVERIFY(other.TryLock());
    first.Release();
    QVERIFY(!QFile::exists(catalogue + QStringLiteral(".lock")));
    QVERIFY(second.TryLock());
    // Listening needs the lock.
    QVERIFY(!first.Listen([](const TInstanceRequest&) { return TInstanceReply(); }));
}

void TestSingleInstance::requestReachesTheRunningOne()
{
    const QString catalogue = Catalogue(QStringLiteral("served/tarvik.ini"));
    TServingThread running(catalogue);
    QVERIFY(running.Listening);

    TSingleInstance second(catalogue);
    TInstanceRequest run;
    run.Command = TInstanceRequest::TCommand::Run;
    run.Name = QString::fromUtf8("Größe \"2\"\n100%");
    const TInstanceStart start = ClaimOrForward(second, run, 10000);
    QCOMPARE(start.Role, TInstanceRole::Forwarded);
    QVERIFY(start.Reply.Ok);
    QVERIFY(!second.IsLocked());

    run.Name = QStringLiteral("Unknown");
    const std::optional<TInstanceReply> refused = TSingleInstance::Send(catalogue, run, 10000);
    QVERIFY(refused.has_value());
    QVERIFY(!refused->Ok);
    QCOMPARE(refused->Message, QStringLiteral("No entry is named \"Unknown\"."));

    QVERIFY(TSingleInstance::Send(catalogue, TInstanceRequest(), 10000).has_value());

    const QMutexLocker locker(&running.Mutex);
    QCOMPARE(running.Received.size(), size_t(3));
    QCOMPARE(running.Received[0].Name, QString::fromUtf8("Größe \"2\"\n100%"));
    QCOMPARE(running.Received[2].Command, TInstanceRequest::TCommand::Activate);
}

void TestSingleInstance::nobodyServing()
{
    // No Tarvik at all: the start takes the catalogue.
    const QString catalogue = Catalogue(QStringLiteral("free/tarvik.ini"));
    TSingleInstance start(catalogue);
    QCOMPARE(ClaimOrForward(start, TInstanceRequest()).Role, TInstanceRole::Primary);
    QVERIFY(start.Listen([](const TInstanceRequest&) { return TInstanceReply(); }));
    QVERIFY(start.IsListening());

    // A lock held by a live Tarvik that serves nothing: no answer, the start goes on alone.
    const QString held = Catalogue(QStringLiteral("free/held.ini"));
    TSingleInstance holder(held);
    QVERIFY(holder.TryLock());
    TSingleInstance second(held);
    QCOMPARE(ClaimOrForward(second, TInstanceRequest()).Role, TInstanceRole::Alone);
    QVERIFY(second.HeldByOther());
    QVERIFY(!TSingleInstance::Send(held, TInstanceRequest(), 200).has_value());

    // No lock file can be made: nobody can hold the catalogue, and nobody is asked.
    QVERIFY(WriteFile(Catalogue(QStringLiteral("free/plain-file")), "x"));
    TSingleInstance nowhere(Catalogue(QStringLiteral("free/plain-file/tarvik.ini")));
    QCOMPARE(ClaimOrForward(nowhere, TInstanceRequest()).Role, TInstanceRole::Alone);
    QVERIFY(!nowhere.HeldByOther());
}

void TestSingleInstance::runningOneDoesNotAnswer()
{
    // The running Tarvik holds the lock and its socket, but its thread is busy (here: the very
    // thread that waits for it), so the request is accepted by the system and never answered.
    const QString catalogue = Catalogue(QStringLiteral("busy/tarvik.ini"));
    TSingleInstance running(catalogue);
    QVERIFY(running.TryLock());
    bool asked = false;
    QVERIFY(running.Listen([&](const TInstanceRequest&) {
        asked = true;
        return TInstanceReply();
    }));
    TSingleInstance second(catalogue);
    TInstanceRequest run;
    run.Command = TInstanceRequest::TCommand::Run;
    run.Name = QStringLiteral("Doom");
    const TInstanceStart start = ClaimOrForward(second, run);
    QCOMPARE(start.Role, TInstanceRole::Alone);
    // The busy one gets to the request later; that does no harm.
    QTRY_VERIFY(asked);
}

void TestSingleInstance::socketNameTakenByStaleFile()
{
    const QString catalogue = Catalogue(QStringLiteral("stale/tarvik.ini"));
    const QString name = TSingleInstance::ServerName(catalogue);
    QVERIFY(WriteFile(name, "left over"));
    TSingleInstance start(catalogue);
    QCOMPARE(ClaimOrForward(start, TInstanceRequest()).Role, TInstanceRole::Primary);
    QVERIFY(start.Listen([](const TInstanceRequest&) { return TInstanceReply(); }));
    QVERIFY(start.IsListening());
    QLocalSocket socket;
    socket.connectToServer(name);
    QVERIFY(socket.waitForConnected(10000));
}

void TestSingleInstance::lockLeftByCrash()
{
    // A copy of this program takes the lock and ends without giving it back.
    const QString catalogue = Catalogue(QStringLiteral("crash/tarvik.ini"));
    QVERIFY(QDir().mkpath(FHome->home() + QStringLiteral("crash")));
    QProcess crashing;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(TakeLockVariable), TSingleInstance::LockFileName(catalogue));
    crashing.setProcessEnvironment(environment);
    crashing.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(crashing.waitForFinished(30000));
    QCOMPARE(crashing.exitCode(), 0);
    QVERIFY(QFile::exists(TSingleInstance::LockFileName(catalogue)));

    TSingleInstance start(catalogue);
    QCOMPARE(ClaimOrForward(start, TInstanceRequest()).Role, TInstanceRole::Primary);
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(TakeLockVariable)) {
        QCoreApplication app(argc, argv);
        auto* lock = new QLockFile(qEnvironmentVariable(TakeLockVariable));
        // Ends without unlocking, as a crash would.
        std::_Exit(lock->tryLock(0) ? 0 : 1);
    }
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

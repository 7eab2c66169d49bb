#include "ui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {

// A request or answer is one short line; anything longer is no request of ours.
constexpr qint64 MaxLineLength = 64 * 1024;
// A client that connects and says nothing is dropped after this.
constexpr int IdleClientMs = 5000;
// Pause between connection attempts while the running Tarvik sets up its socket.
constexpr unsigned long RetryPauseMs = 20;

QByteArray JsonLine(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> ParseJsonLine(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Reads up to the line end, within the deadline; empty on failure.
QByteArray ReadLine(QLocalSocket& socket, const QDeadlineTimer& deadline)
{
    QByteArray data;
    for (;;) {
        data += socket.readAll();
        const qsizetype end = data.indexOf('\n');
        if (end >= 0)
            return data.first(end + 1);
        if (data.size() > MaxLineLength || deadline.hasExpired()
            || socket.state() != QLocalSocket::ConnectedState
            || !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    // The peer may have written its line and closed at once.
    data += socket.readAll();
    const qsizetype end = data.indexOf('\n');
    return end >= 0 ? data.first(end + 1) : QByteArray();
}

} // namespace

QByteArray TInstanceRequest::ToLine() const
{
    QJsonObject object;
    if (Command == TCommand::Run) {
        object.insert(QStringLiteral("command"), QStringLiteral("run"));
        object.insert(QStringLiteral("name"), Name);
    } else {
        object.insert(QStringLiteral("command"), QStringLiteral("activate"));
    }
    return JsonLine(object);
}

std::optional<TInstanceRequest> TInstanceRequest::FromLine(const QByteArray& line)
{
    const std::optional<QJsonObject> object = ParseJsonLine(line);
    if (!object)
        return std::nullopt;
    const QString command = object->value(QStringLiteral("command")).toString();
    TInstanceRequest request;
    if (command == QLatin1String("activate")) {
        request.Command = TCommand::Activate;
    } else if (command == QLatin1String("run")
               && object->value(QStringLiteral("name")).isString()) {
        request.Command = TCommand::Run;
        request.Name = object->value(QStringLiteral("name")).toString();
    } else {
        return std::nullopt;
    }
    return request;
}

QByteArray TInstanceReply::ToLine() const
{
    QJsonObject object;
    object.insert(QStringLiteral("ok"), Ok);
    if (!Message.isEmpty())
        object.insert(QStringLiteral("message"), Message);
    return JsonLine(object);
}

std::optional<TInstanceReply> TInstanceReply::FromLine(const QByteArray& line)
{
    const std::optional<QJsonObject> object = ParseJsonLine(line);
    if (!object || !object->value(QStringLiteral("ok")).isBool())
        return std::nullopt;
    TInstanceReply reply;
    reply.Ok = object->value(QStringLiteral("ok")).toBool();
    reply.Message = object->value(QStringLiteral("message")).toString();
    return reply;
}

// --- TSingleInstance ---

TSingleInstance::TSingleInstance(const QString& catalogueFile, QObject* parent)
    : QObject(parent), FCatalogueFile(catalogueFile), FLock(LockFileName(catalogueFile))
{
    // A running Tarvik keeps its lock however long it runs; only a dead owner makes it stale.
    FLock.setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance()
{
    Release();
}

QString TSingleInstance::CanonicalCatalogueName(const QString& catalogueFile)
{
    const QFileInfo info(catalogueFile);
    QString name = info.canonicalFilePath();
    if (name.isEmpty()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        name = folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                : folder + QLatin1Char('/') + info.fileName();
    }
    return name;
}

QString TSingleInstance::ServerName(const QString& catalogueFile)
{
    // The user is part of the hash as well as of the folder: two users' Tarviks on one shared
    // catalogue never talk to each other.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(user.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QDir::homePath().toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(CanonicalCatalogueName(catalogueFile).toUtf8());
    const QString name =
        QStringLiteral("tarvik-") + QString::fromLatin1(hash.result().toHex().left(24));

    // The user's runtime folder is private; the temporary folder is shared by all users.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
    return name;
}

QString TSingleInstance::LockFileName(const QString& catalogueFile)
{
    return catalogueFile + QStringLiteral(".lock");
}

bool TSingleInstance::TryLock()
{
    if (!FLocked) {
        // The folder may not exist yet on a first start; the catalogue is written there later.
        QDir().mkpath(QFileInfo(FLock.fileName()).absolutePath());
        FLocked = FLock.tryLock(0);
    }
    return FLocked;
}

bool TSingleInstance::HeldByOther() const
{
    return !FLocked && FLock.error() == QLockFile::LockFailedError;
}

bool TSingleInstance::Listen(THandler handler)
{
    if (!FLocked)
        return false;
    FHandler = std::move(handler);
    if (FServer && FServer->isListening())
        return true;
    if (!FServer) {
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
    }
    const QString name = ServerName(FCatalogueFile);
    if (FServer->listen(name))
        return true;
    // We hold the lock, so whatever has the name is left over from a Tarvik that crashed (or
    // is some other file): clear it and try once more.
    QLocalServer::removeServer(name);
    if (QFileInfo::exists(name) && !QFileInfo(name).isDir())
        QFile::remove(name);
    return FServer->listen(name);
}

bool TSingleInstance::IsListening() const
{
    return FServer && FServer->isListening();
}

void TSingleInstance::Release()
{
    if (FServer) {
        FServer->close();
        delete FServer.data();
    }
    FHandler = nullptr;
    if (FLocked) {
        FLock.unlock();
        FLocked = false;
    }
}

void TSingleInstance::Accept()
{
    while (FServer && FServer->hasPendingConnections())
        Serve(FServer->nextPendingConnection());
}

void TSingleInstance::Serve(QLocalSocket* socket)
{
    if (!socket)
        return;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(IdleClientMs, socket, [socket] { socket->abort(); });
    auto buffer = std::make_shared<QByteArray>();
    const auto readRequest = [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0) {
            if (buffer->size() > MaxLineLength)
                socket->abort();
            return;
        }
        const std::optional<TInstanceRequest> request =
            TInstanceRequest::FromLine(buffer->first(end));
        buffer->clear();
        TInstanceReply reply;
        if (!request) {
            reply.Ok = false;
            reply.Message = QStringLiteral("not a request");
        } else if (FHandler) {
            reply = FHandler(*request);
        }
        socket->write(reply.ToLine());
        socket->flush();
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, socket, readRequest);
    if (socket->bytesAvailable() > 0)
        readRequest();
}

std::optional<TInstanceReply> TSingleInstance::Send(const QString& catalogueFile,
                                                    const TInstanceRequest& request,
                                                    int timeoutMs)
{
    const QDeadlineTimer deadline(qMax(1, timeoutMs));
    const QString name = ServerName(catalogueFile);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return std::nullopt;
        // Nobody listens yet: the running Tarvik may still be setting up its socket.
        QThread::msleep(qMin<qint64>(RetryPauseMs, qMax<qint64>(1, deadline.remainingTime())));
        if (deadline.hasExpired())
            return std::nullopt;
    }
    socket.write(request.ToLine());
    if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
        return std::nullopt;
    const QByteArray line = ReadLine(socket, deadline);
    socket.abort();
    if (line.isEmpty())
        return std::nullopt;
    return TInstanceReply::FromLine(line);
}

TInstanceStart ClaimOrForward(TSingleInstance& instance, const TInstanceRequest& request,
                              int timeoutMs)
{
    TInstanceStart start;
    if (instance.TryLock()) {
        start.Role = TInstanceRole::Primary;
        return start;
    }
    // Without a lock file nobody serves the catalogue: there is no one to wait for.
    if (!instance.HeldByOther())
        return start;
    if (const std::optional<TInstanceReply> reply =
            TSingleInstance::Send(instance.CatalogueFile(), request, timeoutMs);
        reply) {
        start.Role = TInstanceRole::Forwarded;
        start.Reply = *reply;
        return start;
    }
    return start;
}

#pragma once
// One Tarvik per catalogue. The Tarvik that shows a catalogue holds a lock file beside it
// (QLockFile: a lock left by a crashed Tarvik is recognised by its dead process and taken
// over) and serves a local socket whose name is derived from the user and the catalogue's
// full path. A second start on the same catalogue sends its request there (raise the window,
// or run an entry) and ends; when nobody answers within the time given, it starts on its own.
//
// The protocol: one line of compact JSON each way. Request {"command":"activate"} or
// {"command":"run","name":"…"}; answer {"ok":true} or {"ok":false,"message":"…"}.
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

struct TInstanceRequest {
    enum class TCommand { Activate, Run };
    TCommand Command = TCommand::Activate;
    QString Name; // the entry, for Run

    QByteArray ToLine() const;
    // Nullopt for a line that is no request.
    static std::optional<TInstanceRequest> FromLine(const QByteArray& line);
};

struct TInstanceReply {
    bool Ok = true;
    QString Message; // why not, when !Ok

    QByteArray ToLine() const;
    static std::optional<TInstanceReply> FromLine(const QByteArray& line);
};

// The time a second start waits for the running Tarvik before it starts on its own.
inline constexpr int InstanceAnswerTimeoutMs = 1000;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Answers a request on the GUI thread. It must not block (no modal dialog): what takes
    // longer is queued, and the answer says whether it will be done.
    using THandler = std::function<TInstanceReply(const TInstanceRequest&)>;

    explicit TSingleInstance(const QString& catalogueFile, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // The local socket of a catalogue: in $XDG_RUNTIME_DIR when there is one, a name of the
    // system's temporary folder otherwise; "tarvik-" and a hash of the user and the
    // catalogue's full path.
    static QString ServerName(const QString& catalogueFile);
    // The lock file beside the catalogue: "<catalogue>.lock".
    static QString LockFileName(const QString& catalogueFile);
    // The catalogue's full path, links resolved as far as the file or its folder exist.
    static QString CanonicalCatalogueName(const QString& catalogueFile);

    // Takes the catalogue's lock without waiting. True when no other live Tarvik holds it; a
    // lock left by a process that no longer runs is taken over.
    bool TryLock();
    const QString& CatalogueFile() const { return FCatalogueFile; }
    bool IsLocked() const { return FLocked; }
    // After a failed TryLock: true when another live Tarvik holds the lock, false when the lock
    // file cannot be made at all (a folder the user may not write), where no Tarvik can hold it.
    bool HeldByOther() const;
    // Serves requests; needs the lock. A socket file left behind by a crashed Tarvik is
    // removed first. False when the socket cannot be served (the program then runs without).
    bool Listen(THandler handler);
    bool IsListening() const;
    // Stops serving and gives up the lock.
    void Release();

    // Hands a request to the Tarvik serving the catalogue and waits at most timeoutMs in all
    // (connecting included, retried while that Tarvik is still starting). Nullopt when no
    // answer came in time: nobody serves, or the one who does hangs.
    static std::optional<TInstanceReply> Send(const QString& catalogueFile,
                                              const TInstanceRequest& request,
                                              int timeoutMs = InstanceAnswerTimeoutMs);

private:
    void Accept();
    void Serve(QLocalSocket* socket);

    QString FCatalogueFile;
    QLockFile FLock;
    bool FLocked = false;
    QPointer<QLocalServer> FServer;
    THandler FHandler;
};

// How a start goes on.
enum class TInstanceRole {
    Primary,   // this start holds the catalogue (and serves it once the window exists)
    Forwarded, // the running Tarvik took the request: end now
    Alone,     // no lock, and no answer: start without serving (saving watches the file)
};

struct TInstanceStart {
    TInstanceRole Role = TInstanceRole::Alone;
    TInstanceReply Reply; // the running Tarvik's answer, for Forwarded
};

// A start that wants the window: the lock when it is free, else the request is handed over.
TInstanceStart ClaimOrForward(TSingleInstance& instance, const TInstanceRequest& request,
                              int timeoutMs = InstanceAnswerTimeoutMs);

// The signals arrive through a socket pair: the handler only writes the signal's number into
// it, which is safe in a signal handler, and the event loop reads it like any other input.
#include "platform/QuitSignals.h"

#include <QList>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int CaughtSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int CaughtCount = int(sizeof CaughtSignals / sizeof CaughtSignals[0]);

int Pipe[2] = {-1, -1};

void OnSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request; nothing else can be done here.
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &byte, 1);
    errno = savedErrno;
}

// The handlers, the pipe and its reader exist while at least one object does; every object
// hears every request.
struct TShared {
    QList<TQuitSignals*> Objects;
    QSocketNotifier* Notifier = nullptr;
    struct sigaction Previous[CaughtCount] = {};
};

TShared& Shared()
{
    static TShared shared;
    return shared;
}

} // namespace

TQuitSignals::TQuitSignals(QObject* parent)
    : QObject(parent)
{
    TShared& shared = Shared();
    shared.Objects.append(this);
    if (shared.Objects.size() > 1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, Pipe) != 0) {
        Pipe[0] = Pipe[1] = -1;
        qWarning("TQuitSignals: no socket pair, the signals keep their default handling");
        return;
    }
    shared.Notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read);
    QObject::connect(shared.Notifier, &QSocketNotifier::activated, [] {
        unsigned char bytes[16];
        int last = 0;
        ssize_t count = 0;
        while ((count = ::read(Pipe[0], bytes, sizeof bytes)) > 0)
            last = bytes[count - 1];
        if (last == 0)
            return;
        // An object may go while the others hear the request.
        const QList<TQuitSignals*> objects = Shared().Objects;
        for (TQuitSignals* object : objects)
            if (Shared().Objects.contains(object))
                emit object->QuitRequested(last);
    });

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < CaughtCount; ++i)
        ::sigaction(CaughtSignals[i], &action, &shared.Previous[i]);
}

TQuitSignals::~TQuitSignals()
{
    TShared& shared = Shared();
    shared.Objects.removeAll(this);
    if (!shared.Objects.isEmpty() || Pipe[0] < 0)
        return;
    for (int i = 0; i < CaughtCount; ++i)
        ::sigaction(CaughtSignals[i], &shared.Previous[i], nullptr);
    delete shared.Notifier;
    shared.Notifier = nullptr;
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}

// The signals arrive through a socket pair: the handler only writes the signal's number into
// it, which is safe in a signal handler, and the event loop reads it like any other input.
#include "platform/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int CaughtSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int CaughtCount = int(sizeof CaughtSignals / sizeof CaughtSignals[0]);

int Pipe[2] = {-1, -1};
struct sigaction Previous[CaughtCount];

void OnSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request; nothing else can be done here.
    [[maybe_unused]] const ssize_t written = ::write(Pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TQuitSignals::TQuitSignals(QObject* parent)
    : QObject(parent)
{
    if (Pipe[0] >= 0)
        qFatal("TQuitSignals: one object at a time");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, Pipe) != 0) {
        Pipe[0] = Pipe[1] = -1;
        qWarning("TQuitSignals: no socket pair, the signals keep their default handling");
        return;
    }
    FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitSignals::ReadRequests);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < CaughtCount; ++i)
        ::sigaction(CaughtSignals[i], &action, &Previous[i]);
}

TQuitSignals::~TQuitSignals()
{
    if (Pipe[0] < 0)
        return;
    for (int i = 0; i < CaughtCount; ++i)
        ::sigaction(CaughtSignals[i], &Previous[i], nullptr);
    delete FNotifier;
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}

void TQuitSignals::ReadRequests()
{
    unsigned char bytes[16];
    int last = 0;
    ssize_t count = 0;
    while ((count = ::read(Pipe[0], bytes, sizeof bytes)) > 0)
        last = bytes[count - 1];
    if (last != 0)
        emit QuitRequested(last);
}

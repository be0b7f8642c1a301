#include "platform/vcl/session_end.h"

#include "platform/sysutils/file_services.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Logout and shutdown send SIGTERM; a terminal that goes away sends SIGHUP.
constexpr int kSignals[] = {SIGTERM, SIGHUP};

// [0] is written by the handler, [1] read by the notifier.
int signalSockets[2] = {-1, -1};

extern "C" void OnSessionSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // The write end never blocks: when the socket is full, bytes are already
    // waiting and one more would tell nothing new.
    if (::write(signalSockets[0], &byte, 1) < 0) {
    }
    errno = saved;
}

void SetAction(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Restarted system calls spare Qt and the log's file code a stray EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TSessionEnd::TSessionEnd(QObject* parent) : QObject(parent) {
    // Close-on-exec keeps the sockets out of child processes, which must not
    // hold the signal path of this one.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        std::fprintf(stderr, "The end of the session can't be caught: %s\n",
                     SysErrorMessage(errno).c_str());
        signalSockets[0] = signalSockets[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TSessionEnd::ReadSignals);
    SetAction(OnSessionSignal);
}

TSessionEnd::~TSessionEnd() {
    if (!notifier_)
        return;
    SetAction(SIG_DFL);
    delete notifier_;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void TSessionEnd::ReadSignals() {
    char bytes[64];
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
    }
    emit Ending();
}

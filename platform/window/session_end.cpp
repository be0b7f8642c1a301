// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/session_end.h"

#include "platform/sysutils/lock_wait_observer.h"
#include "platform/sysutils/sys_error_message.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::size_t kSignalCount = std::size(kSignals);

// [0] is written by the handler, [1] read by the notifier.
int signalSockets[2] = {-1, -1};

// The actions the signals had before, given back when the object goes; a signal
// that was ignored then is not caught at all.
struct sigaction previousActions[kSignalCount];
bool caught[kSignalCount] = {};

// The object that exit() goes to, with the process and thread it was made on: a
// child forked from this process, or another thread, that calls exit() ends on
// its own.
SessionEnd* watching = nullptr;
pid_t watchingProcess = 0;
pthread_t watchingThread;
bool exitHooksRegistered = false;

extern "C" void OnSessionSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // The write end never blocks: when the socket is full, bytes are already
    // waiting and one more would tell nothing new.
    if (::write(signalSockets[0], &byte, 1) < 0) {
    }
    errno = saved;
}

void CatchSignals() {
    struct sigaction action = {};
    action.sa_handler = OnSessionSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls spare Qt and the log's file code a stray EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], nullptr, &previousActions[i]);
        caught[i] = previousActions[i].sa_handler != SIG_IGN;
        if (caught[i])
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

void ReleaseSignals() {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (caught[i])
            ::sigaction(kSignals[i], &previousActions[i], nullptr);
        caught[i] = false;
    }
}

// Dies by the signal with its default action, so that the parent sees what it
// would have seen without the handler (a shell cooperating on Ctrl+C relies on it).
[[noreturn]] void DieBy(int signal) {
    std::fflush(nullptr);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal); // not reached: the signal ends the process
}

// The object, when the process ends on the thread that made it.
SessionEnd* Watcher() {
    const bool here =
        ::getpid() == watchingProcess && ::pthread_equal(::pthread_self(), watchingThread);
    return here ? watching : nullptr;
}

// Whether Ending is being handled for exit() (the display lost).
bool exitEnding = false;

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
    watching = this;
    watchingProcess = ::getpid();
    watchingThread = ::pthread_self();
    // exit() handlers can't be taken back, so there is one of each for the
    // process, acting only while an object exists.
    if (!exitHooksRegistered) {
        ::on_exit(&SessionEnd::OnExit, nullptr);
        std::at_quick_exit(&SessionEnd::OnHalt);
        exitHooksRegistered = true;
    }

    // Close-on-exec keeps the sockets out of child processes, which must not
    // hold the signal path of this one.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        std::fprintf(stderr, "The end of the session can't be caught: %s\n",
                     SysErrorMessage(errno).c_str());
        signalSockets[0] = signalSockets[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::ReadSignals);
    CatchSignals();
}

SessionEnd::~SessionEnd() {
    if (watching == this)
        watching = nullptr;
    if (!notifier_)
        return;
    ReleaseSignals();
    delete notifier_;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void SessionEnd::Finish() {
    if (signal_ == SIGINT || signal_ == SIGQUIT)
        DieBy(signal_);
    // Not Halt, whose handler would come back here.
    std::fflush(nullptr);
    ::_exit(exitStatus_ >= 0 ? exitStatus_ : 0);
}

void SessionEnd::ReadSignals() {
    char bytes[64];
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
        if (signal_ == 0)
            signal_ = bytes[0];
    }
    ending_ = true;
    emit Ending();
    ending_ = false;
}

void SessionEnd::OnExit(int status, void*) {
    SessionEnd* self = Watcher();
    if (!self || self->ending_)
        return;
    self->exitStatus_ = status;
    self->ending_ = true;
    exitEnding = true;
    // The window's lock wait would draw and handle events.
    LockWaitObserver* const observer = InstalledLockWaitObserver();
    SetLockWaitObserver(nullptr);
    emit self->Ending();
    SetLockWaitObserver(observer);
    exitEnding = false;
    self->ending_ = false;
}

bool SessionEnd::ExitUnderWay() {
    return exitEnding;
}

void SessionEnd::OnHalt() {
    // A halt while the session ends (the close handling found no log, say) ends
    // the process as the session's end asks, not with the halt's own exit code.
    SessionEnd* self = Watcher();
    // Also on the thread that the close handling's append runs on.
    if (self == nullptr && ::getpid() == watchingProcess)
        self = watching;
    if (self && self->ending_)
        self->Finish();
}

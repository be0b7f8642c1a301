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

// The actions given back when the object goes; an ignored signal isn't caught.
struct sigaction previousActions[kSignalCount];
bool caught[kSignalCount] = {};

// The object exit() goes to, on the process and thread that made it only.
SessionEnd* watching = nullptr;
pid_t watchingProcess = 0;
pthread_t watchingThread;
bool exitHooksRegistered = false;

extern "C" void OnSessionSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // Never blocks: a full socket already holds news.
    if (::write(signalSockets[0], &byte, 1) < 0) {
    }
    errno = saved;
}

void CatchSignals() {
    struct sigaction action = {};
    action.sa_handler = OnSessionSignal;
    sigemptyset(&action.sa_mask);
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

// Dies by the signal, as the parent expects (a shell cooperating on Ctrl+C).
[[noreturn]] void DieBy(int signal) {
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal); // not reached: the signal ends the process
}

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
    // exit() handlers can't be taken back: one of each, acting while an object lives.
    if (!exitHooksRegistered) {
        ::on_exit(&SessionEnd::OnExit, nullptr);
        std::at_quick_exit(&SessionEnd::OnHalt);
        exitHooksRegistered = true;
    }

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
    // A halt inside the close handling ends as the session's end asks.
    SessionEnd* self = Watcher();
    // Also on the thread that the close handling's append runs on.
    if (self == nullptr && ::getpid() == watchingProcess)
        self = watching;
    if (self && self->ending_)
        self->Finish();
}

#include "platform/sysutils/directory_lock.h"

#include "platform/sysutils/exceptions.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The signal that ends a blocking flock at its deadline: a real-time signal that
// neither glibc nor Qt uses, sent only by the timers below and only to the thread
// that armed one.
int WakeSignal() {
    return SIGRTMIN + 5;
}

// If the wake-up comes between the last look at the clock and the start of the
// flock it is lost, so the timer repeats at this interval until it is deleted.
constexpr long RepeatNanoseconds = 10'000'000;

void IgnoreWakeUp(int) {}

// The handler is installed once for the process and stays: it does nothing, and
// without SA_RESTART its only effect is that the flock it interrupts returns
// EINTR. Removing it again could let a wake-up still on its way to another
// waiting thread end the process.
void InstallWakeHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = IgnoreWakeUp;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(WakeSignal(), &action, nullptr);
    });
}

timespec ToTimespec(std::chrono::nanoseconds span) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

// Blocks in flock until the lock is ours or the deadline passes. Blocked waiters
// are woken the moment the holder lets go, so they follow one another promptly,
// which polling can't promise. Returns 0 or an errno value.
int WaitForLock(int fd, std::chrono::steady_clock::time_point deadline) {
    InstallWakeHandler();

    // The thread may have the signal blocked, as threads started by libraries
    // often have; it is let through for the wait only.
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, WakeSignal());
    sigset_t previousMask;
    if (const int error = ::pthread_sigmask(SIG_UNBLOCK, &wake, &previousMask); error != 0)
        return error;

    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = WakeSignal();
    // glibc names no field for the thread; the kernel's name for it is
    // sigev_notify_thread_id.
    event._sigev_un._tid = ::gettid();
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
        const int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        return error;
    }

    int result = EWOULDBLOCK;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left > std::chrono::nanoseconds::zero()) {
        itimerspec arm{};
        arm.it_value = ToTimespec(left);
        arm.it_interval.tv_nsec = RepeatNanoseconds;
        if (::timer_settime(timer, 0, &arm, nullptr) != 0) {
            result = errno;
        } else {
            for (;;) {
                if (::flock(fd, LOCK_EX) == 0) {
                    result = 0;
                    break;
                }
                // Another signal may interrupt the wait too; only the clock says
                // whether the time is up.
                if (errno != EINTR) {
                    result = errno;
                    break;
                }
                if (std::chrono::steady_clock::now() >= deadline)
                    break;
            }
        }
    }

    // Deleting the timer while the signal is still let through also takes away
    // a wake-up it has queued, so nothing reaches the thread after the wait.
    ::timer_delete(timer);
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return result;
}

} // namespace

DirectoryLock::DirectoryLock(const std::string& directory, std::chrono::milliseconds wait)
    : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0)
        throw EOSError(errno);

    // A free lock is taken without setting up a timer.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int error = 0;
    do {
        error = ::flock(fd_, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    } while (error == EINTR);
    if (error == EWOULDBLOCK)
        error = WaitForLock(fd_, deadline);
    if (error != 0) {
        ::close(fd_);
        throw EOSError(error);
    }
}

DirectoryLock::~DirectoryLock() {
    ::close(fd_);
}

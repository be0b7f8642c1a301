// A rewrite of the log that fails part-way, and the lock that keeps two copies of
// the program apart: each failure names its cause, and leaves the old log byte for
// byte with no temporary file beside it.
#include "tests/engine/fault_injection.h"
#include "tests/engine/log_fixture.h"

#include "platform/sysutils/directory_lock.h"
#include "platform/sysutils/exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using RewriteFailure = LogFixture;
using LogLock = LogFixture;

const std::string kOldLog = "first\r\nsecond\nthird";

TEST_F(RewriteFailure, EachFailingStepReportsItsErrorAndKeepsTheOldLog) {
    const struct {
        const char* name;
        Fault fault;
        int error;
        const char* createErrorText; // nullptr: the write error
    } cases[] = {
        {"temporary file can't be made", Fault::TempFileCreate, ENOSPC, "No space left on device"},
        {"flush to disk fails", Fault::Fsync, EIO, nullptr},
        {"rename fails", Fault::Rename, EPERM, "Operation not permitted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(kOldLog);
        std::string message = "no error";
        try {
            const ScopedFault fault(c.fault, c.error);
            AppendLogLine("new");
        } catch (const Exception& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.createErrorText == nullptr
                               ? "Stream write error"
                               : "Cannot create file \"" + Log() + "\". " + c.createErrorText);
        EXPECT_EQ(ReadLog(), kOldLog);
        EXPECT_EQ(DirEntries(), std::vector<std::string>{"res.txt"});
    }
}

// Runs in the death test's child. A file size limit makes write() stop short and
// then fail, as a full disk does; exit code 3 tells that the write error came.
[[noreturn]] void AppendUnderFileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
        AppendLogLine("new");
    } catch (const EWriteError& e) {
        std::fputs(e.what(), stderr);
        std::_Exit(3);
    }
    std::_Exit(1);
}

TEST_F(RewriteFailure, FullDiskIsAWriteError) {
    const std::string old = std::string(4000, 'x') + "\r\n";
    WriteLog(old);
    EXPECT_EXIT(AppendUnderFileSizeLimit(1000), ::testing::ExitedWithCode(3),
                "^Stream write error$");
    EXPECT_EQ(ReadLog(), old);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"res.txt"});
}

TEST_F(LogLock, HeldLockIsWaitedForUntilTheWaitRunsOut) {
    std::filesystem::create_directories(Dir());
    {
        const DirectoryLock held(Dir(), 0ms);
        const auto start = std::chrono::steady_clock::now();
        try {
            const DirectoryLock second(Dir(), 100ms);
            ADD_FAILURE() << "a second holder got the lock";
        } catch (const EOSError& e) {
            EXPECT_EQ(e.Code(), EWOULDBLOCK);
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    }
    EXPECT_NO_THROW(DirectoryLock(Dir(), 0ms)); // released with its holder
    EXPECT_THROW(DirectoryLock(Dir() + "/none", 0ms), EOSError);
}

// A child takes the lock, tells the parent, holds the lock for the given time and
// then, still holding it, writes `contents` to `log` when that is given. The lock
// is taken in a child of its own because a forked child shares its parent's
// descriptors, and with them the parent's lock.
pid_t HoldLockInChild(const std::string& dir, std::chrono::milliseconds hold,
                      const std::string& log = {}, const std::string& contents = {}) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const DirectoryLock held(dir, 0ms);
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        ::usleep(static_cast<useconds_t>(hold.count() * 1000));
        if (!log.empty())
            std::ofstream(log, std::ios::binary) << contents;
        std::_Exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    return child;
}

TEST_F(LogLock, AppendWaitsForAnotherCopyAndThenAddsItsLine) {
    WriteLog("a\r\n");
    const pid_t child = HoldLockInChild(Dir(), 300ms);
    const auto start = std::chrono::steady_clock::now();
    AppendLogLine("b");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    EXPECT_EQ(ReadLog(), "a\r\nb\r\n");
    ::waitpid(child, nullptr, 0);
}

TEST_F(LogLock, EnsureDoesNotCutALogThatAnotherCopyMadeMeanwhile) {
    std::filesystem::create_directories(Dir());
    // The other copy makes the log while this one has found none and waits.
    const pid_t child = HoldLockInChild(Dir(), 150ms, Log(), "made meanwhile\r\n");
    EnsureResultLog();
    EXPECT_EQ(ReadLog(), "made meanwhile\r\n");
    ::waitpid(child, nullptr, 0);
}

// How a wait for the lock ended (0: the lock was taken, else the error) and how
// long it took.
struct WaitOutcome {
    int error = -1;
    std::chrono::steady_clock::duration took{};
};

WaitOutcome WaitForLock(const std::string& dir, std::chrono::milliseconds wait) {
    const auto start = std::chrono::steady_clock::now();
    WaitOutcome outcome{0, {}};
    try {
        const DirectoryLock lock(dir, wait);
    } catch (const EOSError& e) {
        outcome.error = e.Code();
    }
    outcome.took = std::chrono::steady_clock::now() - start;
    return outcome;
}

std::vector<int> SignalsIn(const sigset_t& set) {
    std::vector<int> signals;
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (sigismember(&set, signal) == 1)
            signals.push_back(signal);
    }
    return signals;
}

void KillHolder(pid_t holder) {
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}

TEST_F(LogLock, WaitRunsOutWhateverTheThreadBlocksAndLeavesItsSignalsAsTheyWere) {
    std::filesystem::create_directories(Dir());
    const struct {
        const char* name;
        bool blockAll;
    } cases[] = {{"nothing blocked", false}, {"everything blocked", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Held far longer than the wait, so that a wait that can't run out shows
        // as one that took the lock late.
        const pid_t holder = HoldLockInChild(Dir(), 3000ms);
        sigset_t mask;
        c.blockAll ? sigfillset(&mask) : sigemptyset(&mask);
        WaitOutcome outcome;
        sigset_t maskBefore, maskAfter, pendingAfter;
        std::thread([&] {
            ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
            ::pthread_sigmask(SIG_BLOCK, nullptr, &maskBefore);
            outcome = WaitForLock(Dir(), 100ms);
            ::pthread_sigmask(SIG_BLOCK, nullptr, &maskAfter);
            ::sigpending(&pendingAfter);
        }).join();
        KillHolder(holder);
        EXPECT_EQ(outcome.error, EWOULDBLOCK);
        EXPECT_GE(outcome.took, 100ms);
        EXPECT_LT(outcome.took, 1000ms);
        EXPECT_EQ(SignalsIn(maskAfter), SignalsIn(maskBefore));
        EXPECT_EQ(SignalsIn(pendingAfter), std::vector<int>{});
    }
}

void NoteSignal(int) {}

TEST_F(LogLock, OnlyTheWaitingThreadIsWokenAndOtherSignalsDontEndItsWait) {
    std::filesystem::create_directories(Dir());
    // A handler without SA_RESTART, as makes a blocking call return EINTR.
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGUSR1, &action, &previous);
    const struct {
        const char* name;
        std::chrono::milliseconds hold, wait;
        int error;
    } cases[] = {
        {"taken once the holder lets go", 400ms, 5000ms, 0},
        {"runs out while held", 3000ms, 400ms, EWOULDBLOCK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t holder = HoldLockInChild(Dir(), c.hold);
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        WaitOutcome outcome;
        std::thread waiter([&] {
            outcome = WaitForLock(Dir(), c.wait);
            const char byte = 1;
            (void)!::write(done[1], &byte, 1);
        });
        std::this_thread::sleep_for(100ms);
        ::pthread_kill(waiter.native_handle(), SIGUSR1);
        // This thread sits in a call that any signal reaching it would cut short.
        char byte = 0;
        const ssize_t got = ::read(done[0], &byte, 1);
        const int readError = errno;
        waiter.join();
        KillHolder(holder);
        ::close(done[0]);
        ::close(done[1]);
        EXPECT_EQ(got, 1) << "the read was cut short: " << std::strerror(readError);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_GE(outcome.took, std::min(c.hold, c.wait) - 50ms);
        EXPECT_LT(outcome.took, std::min(c.hold, c.wait) + 500ms);
    }
    ::sigaction(SIGUSR1, &previous, nullptr);
}

} // namespace

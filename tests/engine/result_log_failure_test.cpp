// SPDX-License-Identifier: GPL-3.0-or-later
// A rewrite of the log that fails part-way, and the lock that keeps two copies of
// the program apart: each failure names its cause, and leaves the old log byte for
// byte with no temporary file beside it.
#include "tests/engine/log_fixture.h"
#include "tests/faults/fault_injection.h"

#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/e_write_error.h"
#include "platform/sysutils/exception.h"
#include "platform/sysutils/lock_wait_observer.h"
#include "platform/sysutils/record_lock.h"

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

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// What a rewrite cut short by a crash leaves: the log partly written over, and
// beside it the copy of the old bytes and the line being added, under the log's
// number. A reader takes the copy's new contents for the log, and the next
// append applies it first. A copy that can't be this log's (another file
// number, or a log that has changed since: a line added by hand) is dropped and
// the log left alone.
TEST_F(RewriteFailure, ACopyLeftByACrashIsTheLogUntilTheNextAppendAppliesIt) {
    const std::string old = "a\nb\n"; // whose new contents with "c" are "a\r\nb\r\nc\r\n"
    const struct {
        const char* name;
        bool numberMatches;
        std::string log;
        std::string linesBefore; // as a reader sees them, joined by CR LF
        std::string after;
    } cases[] = {
        {"the log's copy", true, "a\r\nb", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\nnew\r\n"},
        {"another file's copy", false, "a\r\nb", "a\r\nb\r\n", "a\r\nb\r\nnew\r\n"},
        {"a line added by hand since", true, old + "h\r\n", "a\r\nb\r\nh\r\n",
         "a\r\nb\r\nh\r\nnew\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(c.log);
        struct stat log;
        ASSERT_EQ(::stat(Log().c_str(), &log), 0);
        const ino_t number = log.st_ino + (c.numberMatches ? 0 : 1);
        WriteCopy(Dir() + "/.res.txt." + std::to_string(number) + ".AbCdEf.copy", number, old, "c",
                  9);
        std::string lines;
        for (const std::string& line : LogLines())
            lines += line + "\r\n";
        EXPECT_EQ(lines, c.linesBefore);
        AppendLogLine("new");
        EXPECT_EQ(ReadLog(), c.after);
        EXPECT_EQ(DirEntries(), (std::vector<std::string>{"attempts.csv", "res.txt"}));
    }
}

// Whatever else someone who may write the directory puts under the copy's name
// is no copy: a reader doesn't take it for the log, nor waits on it, and the
// next append removes it, rewrites the log with a copy of its own and adds its
// line.
TEST_F(RewriteFailure, SomethingElseUnderTheCopysNameNeitherStandsForTheLogNorBlocksAnAppend) {
    const struct {
        const char* name;
        int (*make)(const char* path);
    } cases[] = {
        {"a pipe", [](const char* path) { return ::mkfifo(path, 0666); }},
        {"a directory", [](const char* path) { return ::mkdir(path, 0777); }},
        {"a link to a file of lines", [](const char* path) { return ::symlink("lines", path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog("a\r\nb"); // not in written form: the append rewrites it
        std::ofstream(Dir() + "/lines", std::ios::binary) << "x\r\ny\r\nzzzzzzzz\r\n";
        struct stat log;
        ASSERT_EQ(::stat(Log().c_str(), &log), 0);
        const std::string copy = Dir() + "/.res.txt." + std::to_string(log.st_ino) + ".AbCdEf.copy";
        ASSERT_EQ(c.make(copy.c_str()), 0);
        EXPECT_EQ(LogLines(), (std::vector<std::string>{"a", "b"}));
        AppendLogLine("new");
        EXPECT_EQ(ReadLog(), "a\r\nb\r\nnew\r\n");
        std::filesystem::remove(Dir() + "/lines");
        EXPECT_EQ(DirEntries(), (std::vector<std::string>{"attempts.csv", "res.txt"}));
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
    WriteLog("");
    const int held = ::open(Log().c_str(), O_RDWR);
    ASSERT_EQ(LockWholeFile(held, LockKind::Exclusive, 0ms), LockOutcome::Taken);
    // A second open of the file in the same process is another holder.
    const int second = ::open(Log().c_str(), O_RDWR);
    const auto start = std::chrono::steady_clock::now();
    for (const LockKind kind : {LockKind::Exclusive, LockKind::Shared}) {
        try {
            LockWholeFile(second, kind, 100ms);
            ADD_FAILURE() << "a second holder got the lock";
        } catch (const EOSError& e) {
            EXPECT_EQ(e.Code(), EWOULDBLOCK);
        }
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    ::close(held); // released with its holder
    EXPECT_EQ(LockWholeFile(second, LockKind::Exclusive, 0ms), LockOutcome::Taken);
    ::close(second);
}

TEST_F(LogLock, AppendWaitsForAnotherCopyAndThenAddsItsLine) {
    WriteLog("a\r\n");
    const pid_t child = HoldLockInChild(Log(), 300ms);
    const auto start = std::chrono::steady_clock::now();
    AppendLogLine("b");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    EXPECT_EQ(ReadLog(), "a\r\nb\r\n");
    ::waitpid(child, nullptr, 0);
}

// A log, or the directory that holds it, replaced while this copy waited for
// the lock on the old file: the line goes to the file that now has the name.
TEST_F(LogLock, ALogReplacedDuringTheWaitGetsTheLine) {
    const struct {
        const char* name;
        void (*replace)(const std::string& dir, const std::string& log);
    } cases[] = {
        {"the log",
         [](const std::string& dir, const std::string& log) {
             std::ofstream(dir + "/new", std::ios::binary) << "new file\r\n";
             std::filesystem::rename(dir + "/new", log);
         }},
        {"its directory",
         [](const std::string& dir, const std::string& log) {
             std::filesystem::rename(dir, dir + ".moved");
             std::filesystem::create_directory(dir);
             std::ofstream(log, std::ios::binary) << "new file\r\n";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog("old file\r\n");
        const pid_t child = HoldLockInChild(Log(), 300ms);
        std::thread replace([&] {
            std::this_thread::sleep_for(100ms);
            c.replace(Dir(), Log());
        });
        AppendLogLine("b");
        replace.join();
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(ReadLog(), "new file\r\nb\r\n");
        std::filesystem::remove_all(Dir() + ".moved");
    }
}

TEST_F(LogLock, EnsureDoesNotCutALogThatAnotherCopyMadeMeanwhile) {
    std::filesystem::create_directories(Dir());
    {
        const ScopedFault other(Fault::LogMadeMeanwhile, 0);
        EnsureResultLog();
    }
    EXPECT_EQ(ReadLog(), "made meanwhile\r\n");
}

// An NFSv3 mount without its lock service: the line goes in without the lock,
// as it always did before locks, and nothing that another copy might be using
// is swept.
TEST_F(LogLock, WithoutALockServiceTheLineStillGoesIn) {
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        WriteLog("a\n"); // rewritten by the first append, added to by the second
        std::ofstream(Dir() + "/.res.txt.tmp.AbCdEf") << "another copy's";
        {
            const ScopedFault fault(Fault::RecordLock, error);
            AppendLogLine("b");
            AppendLogLine("c");
        }
        EXPECT_EQ(ReadLog(), "a\r\nb\r\nc\r\n");
        EXPECT_EQ(DirEntries(),
                  (std::vector<std::string>{".res.txt.tmp.AbCdEf", "attempts.csv", "res.txt"}));
        std::filesystem::remove(Dir() + "/.res.txt.tmp.AbCdEf");
    }
}

// How a wait for the lock ended (0: the lock was taken, else the error) and how
// long it took.
struct WaitOutcome {
    int error = -1;
    std::chrono::steady_clock::duration took{};
};

WaitOutcome WaitForLock(const std::string& log, std::chrono::milliseconds wait) {
    const int fd = ::open(log.c_str(), O_RDWR);
    const auto start = std::chrono::steady_clock::now();
    WaitOutcome outcome{0, {}};
    try {
        LockWholeFile(fd, LockKind::Exclusive, wait);
    } catch (const EOSError& e) {
        outcome.error = e.Code();
    }
    outcome.took = std::chrono::steady_clock::now() - start;
    ::close(fd);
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

void NoteSignal(int) {}

// The wait ends when the holder lets go, or at its deadline, whatever the thread
// blocks and whatever signals reach it; it uses none itself.
TEST_F(LogLock, WaitEndsOnTimeWhateverTheSignalsAndLeavesThemAsTheyWere) {
    WriteLog("");
    // A handler without SA_RESTART, as makes a blocking call return EINTR.
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGUSR1, &action, &previous);
    const struct {
        const char* name;
        std::chrono::milliseconds hold, wait;
        bool blockAll;
        int error;
    } cases[] = {
        {"taken once the holder lets go", 400ms, 5000ms, false, 0},
        {"runs out while held", 3000ms, 400ms, false, EWOULDBLOCK},
        {"runs out with every signal blocked", 3000ms, 400ms, true, EWOULDBLOCK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t holder = HoldLockInChild(Log(), c.hold);
        sigset_t mask;
        c.blockAll ? sigfillset(&mask) : sigemptyset(&mask);
        WaitOutcome outcome;
        sigset_t maskBefore, maskAfter, pendingAfter;
        std::thread waiter([&] {
            ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
            ::pthread_sigmask(SIG_BLOCK, nullptr, &maskBefore);
            outcome = WaitForLock(Log(), c.wait);
            ::pthread_sigmask(SIG_BLOCK, nullptr, &maskAfter);
            ::sigpending(&pendingAfter);
        });
        std::this_thread::sleep_for(100ms);
        if (!c.blockAll)
            ::pthread_kill(waiter.native_handle(), SIGUSR1);
        waiter.join();
        KillHolder(holder);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_GE(outcome.took, std::min(c.hold, c.wait) - 150ms);
        EXPECT_LT(outcome.took, std::min(c.hold, c.wait) + 500ms);
        EXPECT_EQ(SignalsIn(maskAfter), SignalsIn(maskBefore));
        EXPECT_EQ(SignalsIn(pendingAfter), std::vector<int>{});
    }
    ::sigaction(SIGUSR1, &previous, nullptr);
}

// The observer the window installs sees the wait begin and end and passes its
// pauses; a lock that is free is taken without it.
TEST_F(LogLock, TheWaitObserverPassesThePauses) {
    struct Recorder : LockWaitObserver {
        int begins = 0, pauses = 0, ends = 0;
        void WaitBegins() override { ++begins; }
        void Pause(std::chrono::microseconds span) override {
            ++pauses;
            std::this_thread::sleep_for(span);
        }
        void WaitEnds() override { ++ends; }
    } recorder;
    SetLockWaitObserver(&recorder);
    WriteLog("a\r\n");
    AppendLogLine("b");
    EXPECT_EQ(recorder.begins, 0);
    const pid_t child = HoldLockInChild(Log(), 200ms);
    AppendLogLine("c");
    ::waitpid(child, nullptr, 0);
    SetLockWaitObserver(nullptr);
    EXPECT_EQ(recorder.begins, 1);
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_GE(recorder.pauses, 5);
    EXPECT_EQ(ReadLog(), "a\r\nb\r\nc\r\n");
}

} // namespace

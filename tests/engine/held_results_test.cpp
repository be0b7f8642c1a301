// SPDX-License-Identifier: GPL-3.0-or-later
// A share that is away: the append holds the line on this machine instead of
// losing it, tells a rights or configuration error from an outage, and the next
// append (or the program's start) delivers what is held, oldest first, each
// line once, with its record's own times; a delivery cut short is finished
// without doubling its line.
#include "tests/engine/log_fixture.h"
#include "tests/faults/fault_injection.h"

#include "engine/log/held_results.h"
#include "platform/sysutils/exception.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using HeldResults = LogFixture;

const std::string kOld = "first\r\nsecond\r\n";

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Attempt {
    LineKept kept = LineKept::InLog;
    std::string message;
};

Attempt AppendWith(Fault fault, int error, FaultPlan plan, const std::string& line) {
    Attempt attempt;
    try {
        const ScopedFault armed(fault, error, plan);
        attempt.kept = AppendLogLine(line);
    } catch (const Exception& e) {
        attempt.message = e.what();
    }
    return attempt;
}

TEST_F(HeldResults, AFailureOfTheShareHoldsTheLineAndTheNextAppendDeliversIt) {
    const struct {
        const char* name;
        Fault fault;
        int error;
        FaultPlan plan;
        // A failure once the log's two lines were counted holds a claim on
        // line 3, in case the write went in after all.
        const char* heldAs;
    } cases[] = {
        {"the write fails with EIO", Fault::Write, EIO, {.nth = 1, .lasting = false}, ".at-2"},
        // Every read: the first may be of the append's own verified state.
        {"the read finds the server down",
         Fault::Read,
         EHOSTDOWN,
         {.nth = 1, .lasting = true},
         ".held"},
        {"the lock request times out",
         Fault::RecordLock,
         ETIMEDOUT,
         {.nth = 1, .lasting = false},
         ".held"},
        {"the file handle went stale", Fault::Fsync, ESTALE, {.nth = 1, .lasting = false}, ".at-2"},
        // Another copy keeps the lock past the wait while it waits for the server.
        {"the lock is kept for the whole wait",
         Fault::RecordLock,
         EWOULDBLOCK,
         {.nth = 1, .lasting = true, .clockStep = 20s},
         ".held"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(kOld);
        const Attempt held = AppendWith(c.fault, c.error, c.plan, "held");
        EXPECT_EQ(held.message, "");
        EXPECT_EQ(held.kept, LineKept::OnThisMachine);
        EXPECT_EQ(ReadLog(), kOld);
        EXPECT_EQ(DirEntries(), std::vector<std::string>{"res.txt"});
        ASSERT_EQ(Names(OwnHeld()).size(), 1u);
        EXPECT_TRUE(Names(OwnHeld()).at(0).ends_with(c.heldAs)) << Names(OwnHeld()).at(0);
        EXPECT_EQ(ReadHeldResults().at(0).LineText, "held");

        EXPECT_EQ(AppendLogLine("next"), LineKept::InLog);
        EXPECT_EQ(ReadLog(), kOld + "held\r\nnext\r\n");
        EXPECT_TRUE(Names(OwnHeld()).empty());
        fs::remove(AttemptsFile());
    }
}

// Rights, configuration and a full disk are the log's own errors: they keep
// their messages and hold nothing (a log that is a directory, last). So does an outage whose line
// can't be held either (here every write fails, the held file's too).
TEST_F(HeldResults, OtherFailuresAndAHoldThatFailsTooKeepTheirMessages) {
    const struct {
        const char* name;
        Fault fault;
        int error;
        FaultPlan plan;
        std::string message;
    } cases[] = {
        {"a full disk", Fault::Write, ENOSPC, {.nth = 1, .lasting = false}, "Stream write error"},
        {"no disk for the held file either",
         Fault::Write,
         EIO,
         {.nth = 1, .lasting = true},
         "Stream write error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(kOld);
        const Attempt got = AppendWith(c.fault, c.error, c.plan, "new");
        EXPECT_EQ(got.message, c.message);
        EXPECT_EQ(ReadLog(), kOld);
        EXPECT_TRUE(ReadHeldResults().empty());
    }
    fs::remove(Log());
    fs::create_directory(Log());
    std::string message;
    try {
        AppendLogLine("new");
    } catch (const Exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot open file \"" + Log() + "\". Is a directory");
    EXPECT_TRUE(ReadHeldResults().empty());
}

// Lines held for two logs (drive C: differs by account), in the machine's
// spool: each log gets its own, oldest first, with the record's times of the
// attempt; the start of the program delivers as an append does. The spool's
// files take its group's rights.
TEST_F(HeldResults, DeliveryIsOldestFirstForItsOwnLogWithTheAttemptsTimes) {
    ASSERT_EQ(::mkdir(Spool().c_str(), 0770), 0);
    ASSERT_EQ(::chmod(Spool().c_str(), 02770), 0);
    const std::string otherDrive = Drive() + "/other";
    fs::create_directories(otherDrive + "/result");
    std::ofstream(otherDrive + "/result/res.txt", std::ios::binary) << kOld;
    WriteLog(kOld);
    SetIdentity("Иванов", "Пётр", "8б");

    const auto hold = [](const std::string& line) {
        EXPECT_EQ(AppendWith(Fault::Write, EIO, {.nth = 1, .lasting = false}, line).kept,
                  LineKept::OnThisMachine);
    };
    hold("one");
    const std::string mine = Drive();
    ::setenv("FIZTEST_DRIVE_C", otherDrive.c_str(), 1);
    hold("other");
    ::setenv("FIZTEST_DRIVE_C", mine.c_str(), 1);
    hold("two");
    ASSERT_EQ(Names(Spool()).size(), 3u);
    EXPECT_FALSE(fs::exists(OwnHeld()));
    struct stat info;
    ASSERT_EQ(::stat((Spool() + "/" + Names(Spool()).front()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0660u);
    const std::vector<HeldResult> seen = ReadHeldResults();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].Record->SecondName, "Иванов");
    EXPECT_EQ(seen[1].LogPath, otherDrive + "/result/res.txt");

    std::this_thread::sleep_for(1100ms); // a delivery a second later than the attempt
    const auto heldEnd = RecordTime(seen[2].Record->Ended);
    DeliverHeldResultsAtStart();
    EXPECT_EQ(ReadLog(), kOld + "one\r\ntwo\r\n");
    EXPECT_EQ(Names(Spool()).size(), 1u);
    const auto rows = RecordRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "4");
    EXPECT_EQ(rows[1][1], "two");
    EXPECT_EQ(rows[1][3], heldEnd);
    EXPECT_EQ(rows[1][7], "Иванов");

    ::setenv("FIZTEST_DRIVE_C", otherDrive.c_str(), 1);
    AppendLogLine("after");
    ::setenv("FIZTEST_DRIVE_C", mine.c_str(), 1);
    std::ifstream other(otherDrive + "/result/res.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), kOld + "other\r\nafter\r\n");
    EXPECT_TRUE(Names(Spool()).empty());
}

// A delivery that a crash cut short leaves its claim, `.at-<N>`: the line after
// the log's first N is the held one when it got in (the claim then just goes),
// else it is delivered now. The log moved on meanwhile in both.
TEST_F(HeldResults, AClaimLeftByACrashIsFinishedWithoutDoubling) {
    const struct {
        const char* name;
        std::string log; // when the next append comes
        std::string after;
    } cases[] = {
        {"the line got in", kOld + "held\r\nelse\r\n", kOld + "held\r\nelse\r\nnext\r\n"},
        {"it did not", kOld + "else\r\n", kOld + "else\r\nheld\r\nnext\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(kOld);
        ASSERT_EQ(AppendWith(Fault::Write, EIO, {.nth = 1, .lasting = false}, "held").kept,
                  LineKept::OnThisMachine);
        const std::string name = Names(OwnHeld()).at(0);
        const std::string claim = name.substr(0, name.find('.')) + ".at-2";
        fs::rename(OwnHeld() + "/" + name, OwnHeld() + "/" + claim);
        WriteLog(c.log);
        AppendLogLine("next");
        EXPECT_EQ(ReadLog(), c.after);
        EXPECT_TRUE(Names(OwnHeld()).empty());
    }
}

// What a crash left of a hold (a dot-named file that was never renamed) goes at
// the next delivery once no writer can still be at it; anything else stays.
TEST_F(HeldResults, LeftoversOfACrashedHoldGoOnlyWhenNoWriterCanBeAtThem) {
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const auto ago = [](std::chrono::system_clock::duration span) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   (std::chrono::system_clock::now() - span).time_since_epoch())
            .count();
    };
    const auto name = [](long long nanoseconds, pid_t pid, unsigned tag) {
        char base[64];
        std::snprintf(base, sizeof base, ".%020lld-%ld-%08x.part", nanoseconds,
                      static_cast<long>(pid), tag);
        return std::string(base);
    };
    const struct {
        std::string name;
        std::chrono::system_clock::duration written; // the file's last write, ago
        bool removed;
    } cases[] = {
        {name(ago(2h), gone, 1), 2h, true},
        {name(ago(25h), ::getpid(), 2), 25h, true},
        {name(ago(2h), ::getpid(), 3), 2h, false}, // its writer may still run
        {name(ago(1min), gone, 4), 1min, false},
        {name(ago(2h), gone, 5), 10min, false}, // written to lately
        {".notes.part", 48h, false},
        {name(ago(48h), gone, 6).substr(1), 48h, false}, // not dot-named
    };
    WriteLog(kOld);
    fs::create_directories(OwnHeld());
    for (const auto& c : cases) {
        const std::string path = OwnHeld() + "/" + c.name;
        std::ofstream(path) << "fiztest held result 1\n";
        const std::time_t when =
            std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - c.written);
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // Not a regular file, however old.
    const std::string link = OwnHeld() + "/" + name(ago(48h), gone, 7);
    fs::create_symlink("/nonexistent", link);

    AppendLogLine("next");
    EXPECT_EQ(ReadLog(), kOld + "next\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(OwnHeld() + "/" + c.name), !c.removed);
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

} // namespace

namespace {

// Nobody gets a line into the log through the shared spool who couldn't have
// written it there: a line held by an account without the right to write the
// log stays held until the log grants it.
TEST_F(HeldResults, ALineHeldByAnAccountThatCantWriteTheLogStaysHeld) {
    if (!RunningAsRoot())
        GTEST_SKIP() << "needs root to give the held file to another account";
    ASSERT_EQ(::mkdir(Spool().c_str(), 0777), 0);
    WriteLog(kOld);
    ASSERT_EQ(::chmod(Log().c_str(), 0644), 0);
    ASSERT_EQ(AppendWith(Fault::Write, EIO, {.nth = 1, .lasting = false}, "theirs").kept,
              LineKept::OnThisMachine);
    const std::string held = Spool() + "/" + Names(Spool()).at(0);
    ASSERT_EQ(::chown(held.c_str(), 65534, 65534), 0); // nobody

    AppendLogLine("next");
    EXPECT_EQ(ReadLog(), kOld + "next\r\n");
    EXPECT_EQ(Names(Spool()).size(), 1u);

    ASSERT_EQ(::chmod(Log().c_str(), 0666), 0);
    AppendLogLine("again");
    EXPECT_EQ(ReadLog(), kOld + "next\r\ntheirs\r\nagain\r\n");
    EXPECT_TRUE(Names(Spool()).empty());
}

} // namespace

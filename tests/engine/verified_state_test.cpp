// SPDX-License-Identifier: GPL-3.0-or-later
// The state an append keeps of the log it left: a log changed behind its back is
// still checked whole, a state that isn't this account's own or doesn't fit is
// passed over, and with a state that fits, an append costs the same at any size,
// whichever version of the state's form wrote it.
#include "tests/engine/log_fixture.h"

#include "engine/log/log_place.h"
#include "tests/faults/fault_injection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

class VerifiedState : public LogFixture {
protected:
    std::string StatePath() const {
        return Dir() + "/" + std::string(VerifiedStatePrefix) + std::to_string(::geteuid());
    }
};

struct stat StatusOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Another program's change: bytes written over the log in place, then its
// modification time put back, so that only the change time tells.
void ChangeBehindItsBack(const std::string& log, off_t at, std::string_view bytes) {
    const struct stat before = StatusOf(log);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    const timespec times[] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), times, 0), 0);
    const struct stat after = StatusOf(log);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A state as an append writes it, claiming that the log as it is now was
// checked, with its text ending at `textEnd` and holding `lines` lines.
void ForgeState(const std::string& statePath, const std::string& log, off_t textEnd,
                long long lines) {
    const struct stat info = StatusOf(log);
    std::string numbers;
    for (const long long v :
         {static_cast<long long>(info.st_ino), static_cast<long long>(info.st_size),
          static_cast<long long>(info.st_mtim.tv_sec), static_cast<long long>(info.st_mtim.tv_nsec),
          static_cast<long long>(info.st_ctim.tv_sec), static_cast<long long>(info.st_ctim.tv_nsec),
          static_cast<long long>(textEnd), lines})
        numbers += std::to_string(v) + " ";
    std::uint64_t sum = 14695981039346656037ULL;
    for (const char c : numbers)
        sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    std::remove(statePath.c_str());
    std::ofstream(statePath, std::ios::binary) << "fiztest: the result log as last checked\n"
                                               << numbers << sum << "\n";
    ASSERT_EQ(::chmod(statePath.c_str(), 0600), 0);
}

// Between two appends another program changes the log, keeping its size and
// its modification time: the second append still finds the change and makes
// the log over by the reading rules, and names its line by their count.
TEST_F(VerifiedState, ALogChangedBehindItsBackIsStillRewritten) {
    const struct {
        const char* name;
        off_t at;
        std::string bytes;
        std::string after;
        int lineNumber;
    } cases[] = {
        {"a break made two lone LFs", 1, "\n\n", "a\r\n\r\nb\r\none\r\ntwo\r\n", 5},
        {"a NUL in the middle", 3, "\0"s, "a\r\ntwo\r\n\0\r\none\r\n"s, 2},
        {"the last break taken away", 9, "xy", "a\r\nb\r\nonexy\r\ntwo\r\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog("a\r\nb\r\n");
        AppendLogLine("one");
        ASSERT_EQ(ReadLog(), "a\r\nb\r\none\r\n");
        ChangeBehindItsBack(Log(), c.at, c.bytes);
        AppendLogLine("two");
        EXPECT_EQ(ReadLog(), c.after);
        EXPECT_EQ(RecordRows().back().at(0), std::to_string(c.lineNumber));
    }
}

// A state that doesn't describe the log truly costs a full check, never a
// line: one of another account, a torn one, and this account's own that says
// the text ends with a break where it doesn't.
TEST_F(VerifiedState, AStateThatIsNotTrustedOrDoesNotFitIsPassedOver) {
    const struct {
        const char* name;
        std::string log;
        std::string after;
        bool asRootOnly;
        void (*spoil)(const std::string& statePath);
    } cases[] = {
        {"another account's", "a\nb\r\n", "a\r\nb\r\nnew\r\n", true,
         [](const std::string& p) { ASSERT_EQ(::chown(p.c_str(), 4321, 4321), 0); }},
        {"torn", "a\nb\r\n", "a\r\nb\r\nnew\r\n", false,
         [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 60), 0); }},
        {"a text said to end with the file, which has no last break", "a\r\nb", "a\r\nb\r\nnew\r\n",
         false, [](const std::string&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRootOnly && !RunningAsRoot())
            continue;
        WriteLog(c.log);
        ForgeState(StatePath(), Log(), static_cast<off_t>(c.log.size()), 2);
        c.spoil(StatePath());
        AppendLogLine("new");
        EXPECT_EQ(ReadLog(), c.after);
    }
}

// With a state that fits, an append reads no more of a log of megabytes than
// of one of a kilobyte, whether the log ends with its text or with bytes after
// a NUL, which stay as they were.
TEST_F(VerifiedState, AnAppendToACheckedLogReadsAsMuchAtAnySize) {
    const std::string tail("\0\0\0kept\n", 8);
    for (const std::string& after : {std::string(), tail}) {
        SCOPED_TRACE(after.empty() ? "text to the end" : "bytes after a NUL");
        long reads[2] = {};
        for (const std::size_t size : {std::size_t{1024}, std::size_t{8} << 20}) {
            std::string text;
            while (text.size() < size)
                text += "Earlier Pupil 9A -- 5\r\n";
            WriteLog(text + after);
            AppendLogLine("first");
            {
                const ScopedFault counting(Fault::Read, EIO, {.nth = LONG_MAX});
                AppendLogLine("second");
                reads[size == 1024 ? 0 : 1] = counting.Calls();
            }
            EXPECT_EQ(ReadLog(), text + "first\r\nsecond\r\n" + after);
        }
        EXPECT_EQ(reads[0], reads[1]) << "reads at 1 KB and at 8 MiB";
    }
}

// A state left longer than the one written over it (a crash between the write
// and the cut) is torn and costs one full check; the state written then is cut
// to its own length, so that the append after it trusts it again.
TEST_F(VerifiedState, AStateLeftLongerIsCutWhenWrittenAgain) {
    std::string text;
    while (text.size() < (std::size_t{1} << 20))
        text += "Earlier Pupil 9A -- 5\r\n";
    WriteLog(text);
    AppendLogLine("first");
    const auto readsOfAnAppend = [](const char* line) {
        const ScopedFault counting(Fault::Read, EIO, {.nth = LONG_MAX});
        AppendLogLine(line);
        return counting.Calls();
    };
    const long trusted = readsOfAnAppend("second");
    std::ofstream(StatePath(), std::ios::binary | std::ios::app) << std::string(40, '7');
    EXPECT_GT(readsOfAnAppend("third"), trusted) << "a torn state is not trusted";
    EXPECT_EQ(readsOfAnAppend("fourth"), trusted);
    EXPECT_EQ(ReadLog(), text + "first\r\nsecond\r\nthird\r\nfourth\r\n");
}

// A state that an earlier version wrote, its numbers without leading zeros,
// still fits: the append after it reads no more than after one of its own.
TEST_F(VerifiedState, AStateWithoutLeadingZerosStillFits) {
    std::string text;
    while (text.size() < (std::size_t{8} << 20))
        text += "Earlier Pupil 9A -- 5\r\n";
    WriteLog(text);
    AppendLogLine("first");
    long reads[2] = {};
    for (long& count : reads) {
        if (&count == &reads[1])
            ForgeState(StatePath(), Log(), StatusOf(Log()).st_size,
                       static_cast<long long>(text.size() / 23 + 2));
        const ScopedFault counting(Fault::Read, EIO, {.nth = LONG_MAX});
        AppendLogLine("next");
        count = counting.Calls();
    }
    EXPECT_EQ(reads[0], reads[1]) << "reads after its own state and after the earlier form";
    EXPECT_EQ(ReadLog(), text + "first\r\nnext\r\nnext\r\n");
}

} // namespace

// A state that fits spares the look for a rewrite cut short only where the log
// is in written form to its end. A log with more bytes after a NUL than the line
// can go in front of is rewritten through a copy at every append; a copy that a
// crash left after its rename, the log not yet written over, is still applied
// though this account's state fits the log.
TEST_F(VerifiedState, ACopyLeftBesideALogWithATailIsAppliedThoughTheStateFits) {
    const std::string tail = "\0"s + std::string(std::size_t{70} << 10, 'x');
    WriteLog("a\r\n" + tail);
    AppendLogLine("first");
    const std::string before = ReadLog();
    ASSERT_EQ(before, "a\r\nfirst\r\n" + tail);
    const auto number = static_cast<unsigned long long>(StatusOf(Log()).st_ino);
    WriteCopy(Dir() + "/.res.txt." + std::to_string(number) + ".AbCdEf.copy", number, before,
              "crashed", before.size() + 9);
    AppendLogLine("new");
    EXPECT_EQ(ReadLog(), "a\r\nfirst\r\ncrashed\r\nnew\r\n" + tail);
}

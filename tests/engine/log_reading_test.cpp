// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a log for those who show it: the lines by the reading rules, whatever
// the pieces the file is read in, under a lock that waits for an append.
#include "tests/engine/log_fixture.h"

#include "engine/log/log_form.h"
#include "engine/log/log_reading.h"
#include "platform/sysutils/e_f_open_error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::chrono_literals;

namespace {

using LogReading = LogFixture;

TEST_F(LogReading, LinesFollowTheReadingRules) {
    using Lines = std::vector<std::string>;
    // The s suffix keeps the bytes after a NUL, which a plain literal would lose on its way into
    // std::string. In "a\r\nb\0x\ny\r" the b has no break before the NUL but still counts as a
    // line, while a NUL at the very start leaves no line at all.
    const struct {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone LF and lone CR", "a\nb\rc", {"a", "b", "c"}},
        {"LF CR and CR CR end a line and an empty one", "a\n\rb\r\rc", {"a", "", "b", "", "c"}},
        {"empty lines survive", "\r\n\r\na\r\n", {"", "", "a"}},
        {"8-bit bytes are not decoded", "\xC0\xFF\x98\r\n", {"\xC0\xFF\x98"}},
        {"NUL ends the text", "a\r\nb\0x\ny\r"s, {"a", "b"}},
        {"NUL at the start", "\0tail"s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(c.bytes);
        EXPECT_EQ(LogLines(), c.lines);
    }
}

// A break, a NUL or a long line where one piece of the file ends and the next
// begins reads as it would from one piece.
TEST_F(LogReading, PieceBoundariesChangeNothing) {
    // One byte short of a piece, so the byte after it is the last of the first piece and the next
    // one opens the second: in line + "\r\nb" the CR and LF are parted there and must still count
    // as one break.
    const std::string line(LogPieceSize - 1, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF split", line + "\r\nb", {line, "b"}},
        {"CR CR split", line + "\r\rb", {line, "", "b"}},
        {"NUL first in a piece", line + "\r\0b"s, {line}},
        {"line across pieces", "a\r\n" + line + "yz\r\n", {"a", line + "yz"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(c.bytes);
        EXPECT_EQ(LogLines(), c.lines);
    }
}

TEST_F(LogReading, WhatCannotBeReadIsAnOpenError) {
    fs::create_directories(Dir());
    // Each case puts something different at the log's path. Opening a pipe for reading without a
    // writer would normally block, so that case also shows that the reader comes back with an
    // error.
    const struct {
        const char* name;
        void (*make)(const std::string& path);
        const char* text;
    } cases[] = {
        {"missing", [](const std::string&) {}, "No such file or directory"},
        {"directory", [](const std::string& p) { fs::create_directory(p); }, "Is a directory"},
        {"pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0666); }, "Invalid argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(Log());
        try {
            LogLines();
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.what(), "Cannot open file \"" + Log() + "\". " + c.text);
        }
        // Clears the path for the next case's make.
        fs::remove_all(Log());
    }
}

TEST_F(LogReading, WaitsForAnAppendInProgressAndSeesItsLine) {
    WriteLog("a\r\n");
    // The child already holds the lock when this returns, so the read must wait. The lock is freed
    // only after b is written, which is why both lines are expected.
    const pid_t child = HoldLockInChild(Log(), 300ms, "b\r\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"a", "b"}));
    // The clock may start a little after the child's 300 ms do, so the bound is 250 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

// A reading that goes on from where the last stopped: only a log that has only
// grown (same file, its bytes up to the point unchanged) is read from there, with
// its lines numbered on; the lines after the point are read again.
TEST(LogReadingOn, OnlyALogThatGrewIsReadFromWhereItStopped) {
    using Lines = std::vector<std::pair<std::size_t, std::string>>;
    const std::string piece(LogPieceSize - 3, 'x');
    const struct {
        const char* name;
        std::string before, after;
        bool replaced; // a new file renamed over the log
        bool grown;
        Lines lines;
    } cases[] = {
        {"lines appended", "a\r\nb\r\n", "a\r\nb\r\nc\r\n", false, true, {{3, "c"}}},
        {"nothing new", "a\r\nb\r\n", "a\r\nb\r\n", false, true, {}},
        {"a last line without a break is read again",
         "a\r\nb",
         "a\r\nb\r\nc\r\n",
         false,
         true,
         {{2, "b"}, {3, "c"}}},
        // Past a CR an LF may follow: the point stays before the line it ended.
        {"a CR at the end", "x\r\na\r", "x\r\na\r\nb\r\n", false, true, {{2, "a"}, {3, "b"}}},
        {"the bytes after a NUL rewritten",
         "a\r\nb\0zz"s,
         "a\r\nb\r\nc\r\n",
         false,
         true,
         {{2, "b"}, {3, "c"}}},
        {"across pieces",
         piece + "\r\nbb\r\nc",
         piece + "\r\nbb\r\nc\r\nd\r\n",
         false,
         true,
         {{3, "c"}, {4, "d"}}},
        {"an edit before the point",
         "a\r\nb\r\n",
         "A\r\nb\r\nc\r\n",
         false,
         false,
         {{1, "A"}, {2, "b"}, {3, "c"}}},
        {"shrunk", "a\r\nb\r\n", "a\r\n", false, false, {{1, "a"}}},
        {"replaced by a file that begins the same",
         "a\r\nb\r\n",
         "a\r\nb\r\nc\r\n",
         true,
         false,
         {{1, "a"}, {2, "b"}, {3, "c"}}},
    };
    const fs::path dir =
        fs::temp_directory_path() / ("log_reading_on." + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string log = dir / "res.txt";
    auto write = [](const fs::path& path, const std::string& bytes) {
        FILE* file = std::fopen(path.c_str(), "r+b");
        if (file == nullptr)
            file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        ASSERT_EQ(::ftruncate(fileno(file), static_cast<off_t>(bytes.size())), 0);
        std::fclose(file);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log);
        write(log, c.before);
        bool grown = true;
        const LogReadPoint point =
            ReadLogLinesFrom(log, LogReadPoint(), grown, [](std::size_t, std::string_view) {});
        EXPECT_FALSE(grown);
        if (c.replaced) {
            write(dir / "copy", c.after);
            fs::rename(dir / "copy", log);
        } else {
            write(log, c.after);
        }
        Lines lines;
        ReadLogLinesFrom(log, point, grown, [&lines](std::size_t number, std::string_view line) {
            lines.emplace_back(number, line.size() > 8 ? "long" : std::string(line));
        });
        EXPECT_EQ(grown, c.grown);
        EXPECT_EQ(lines, c.lines);
    }
    fs::remove_all(dir);
}

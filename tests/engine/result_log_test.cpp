// SPDX-License-Identifier: GPL-3.0-or-later
// The result log on real files: what an append makes of existing contents, the
// lines it writes, when it writes nothing, and how it fails.
#include "tests/engine/log_fixture.h"

#include "platform/sysutils/e_convert_error.h"
#include "platform/sysutils/e_f_create_error.h"
#include "platform/sysutils/e_f_open_error.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using ResultLog = LogFixture;

struct Rewrite {
    const char* name;
    std::string before;
    std::string after;
    int lineNumber; // of the new line
};

// The record beside the log names the new line by its number as the reading
// rules count the lines, whichever way the append took.
TEST_F(ResultLog, AppendTurnsEveryBreakIntoCrLfAndKeepsTheRestByteForByte) {
    const Rewrite cases[] = {
        {"empty file", "", "new\r\n", 1},
        {"CR LF", "a\r\nb\r\n", "a\r\nb\r\nnew\r\n", 3},
        {"lone LF", "a\nb\n", "a\r\nb\r\nnew\r\n", 3},
        {"lone CR", "a\rb\r", "a\r\nb\r\nnew\r\n", 3},
        {"LF CR is a break and an empty line", "a\n\rb\r\n", "a\r\n\r\nb\r\nnew\r\n", 4},
        {"CR CR is a break and an empty line", "a\r\rb", "a\r\n\r\nb\r\nnew\r\n", 4},
        {"last line without a break", "a\r\nb", "a\r\nb\r\nnew\r\n", 3},
        {"empty lines survive", "\r\n\r\na\r\n", "\r\n\r\na\r\nnew\r\n", 4},
        {"8-bit bytes are not decoded", "\xC0\xFF\x98\x80\r\n", "\xC0\xFF\x98\x80\r\nnew\r\n", 2},
        {"NUL ends the text, the rest is kept", "a\r\nb\0x\ny\r"s, "a\r\nb\r\nnew\r\n\0x\ny\r"s, 3},
        {"NUL at the start", "\0tail"s, "new\r\n\0tail"s, 1},
    };
    for (const Rewrite& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog(c.before);
        AppendLogLine("new");
        EXPECT_EQ(ReadLog(), c.after);
        EXPECT_EQ(DirEntries(), (std::vector<std::string>{"attempts.csv", "res.txt"}));
        const auto rows = RecordRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().at(0), std::to_string(c.lineNumber));
        EXPECT_EQ(rows.back().at(1), "new");
    }
}

// A log of some hundred bytes whose form is checked in blocks: a single stray
// CR or LF in place of any byte, whatever its place in a block, makes the log be
// written out afresh, that break turned into CR LF.
TEST_F(ResultLog, AStrayBreakAnywhereInALongLogIsFound) {
    std::string log;
    for (int i = 0; i < 20; ++i)
        log += "abcdefg\r\n";
    for (std::size_t at = 0; at < log.size(); ++at) {
        if (log[at] == '\r' || log[at] == '\n')
            continue;
        for (const char stray : {'\r', '\n'}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " is " << int{stray});
            std::string before = log;
            before[at] = stray;
            std::string after = log;
            after.replace(at, 1, "\r\n");
            WriteLog(before);
            AppendLogLine("new");
            ASSERT_EQ(ReadLog(), after + "new\r\n");
        }
    }
}

struct Record {
    const char* label;
    std::string secondName, firstName, klass;
    bool result; // RecordResult("5") rather than RecordTestFail
    std::string line;
};

TEST_F(ResultLog, RecordsJoinTheIdentityUnchangedInWindows1251) {
    const Record cases[] = {
        {"Cyrillic result", "Иванов", "Пётр", "7А", true,
         "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0 7\xC0 -- 5\r\n"},
        {"blanks kept", " Ан на ", "  ", "10 Б ", false,
         " \xC0\xED \xED\xE0     10 \xC1  -- test fail\r\n"},
        {"no registration yet", "", "", "", false, "   -- test fail\r\n"},
        {"signs", "Д'Арк-№1", "€", "«9»", true,
         "\xC4'\xC0\xF0\xEA-\xB9"
         "1 \x88 \xAB"
         "9\xBB -- 5\r\n"},
    };
    for (const Record& c : cases) {
        SCOPED_TRACE(c.label);
        WriteLog("");
        SetIdentity(c.secondName, c.firstName, c.klass);
        TestState.Step = 3;
        c.result ? RecordResult("5") : RecordTestFail();
        EXPECT_EQ(ReadLog(), c.line);
    }
}

TEST_F(ResultLog, TestFailIsWrittenOnlyWhileStepIsBelowEight) {
    const struct {
        std::int32_t step;
        bool writes;
    } cases[] = {{1, true},  {7, true},         {8, false},        {9, false},
                 {-1, true}, {INT32_MIN, true}, {INT32_MAX, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        WriteLog("old\r\n");
        SetIdentity("A", "B", "C");
        TestState.Step = c.step;
        RecordTestFail();
        EXPECT_EQ(ReadLog(), c.writes ? "old\r\nA B C -- test fail\r\n" : "old\r\n");
    }
}

TEST_F(ResultLog, EnsureCreatesTheDirectoryAndAnEmptyFileOnlyWhenNeeded) {
    EnsureResultLog(); // neither directory nor file
    ASSERT_TRUE(fs::is_regular_file(Log()));
    EXPECT_EQ(fs::file_size(Log()), 0u);

    fs::remove(Log()); // the directory is there already
    EnsureResultLog();
    EXPECT_EQ(fs::file_size(Log()), 0u);

    WriteLog("kept\r\n"); // an existing file is not looked at
    ::chmod(Log().c_str(), 0444);
    EnsureResultLog();
    EXPECT_EQ(ReadLog(), "kept\r\n");
}

TEST_F(ResultLog, EnsureFailsWhenTheFileCannotBeCreated) {
    fs::create_directories(Log()); // a directory named res.txt is not the file
    try {
        EnsureResultLog();
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.what(), "Cannot create file \"" + Log() + "\". Is a directory");
    }
    EXPECT_TRUE(fs::is_directory(Log()));

    // A link where the file should be that leads nowhere is not followed to make
    // a file at its end.
    fs::remove(Log());
    fs::create_symlink(Drive() + "/elsewhere.txt", Log());
    try {
        EnsureResultLog();
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.what(),
                  "Cannot open file \"" + Log() + "\". Too many levels of symbolic links");
    }
    EXPECT_FALSE(fs::exists(Drive() + "/elsewhere.txt"));

    ::setenv("FIZTEST_DRIVE_C", (Drive() + "/no-such-drive").c_str(), 1);
    try {
        EnsureResultLog();
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.what(), "Cannot create file \"" + Drive() +
                                "/no-such-drive/result/res.txt\". No such file or directory");
    }
}

TEST_F(ResultLog, MissingLogHaltsWithNothingWritten) {
    EXPECT_EXIT(RecordTestFail(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(Dir()));

    fs::create_directory(Dir());
    TestState.Step = 7;
    EXPECT_EXIT(RecordResult("3"), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(DirEntries().empty());
}

TEST_F(ResultLog, LinesTheLogCannotHoldAreRefusedBeforeTheFileIsTouched) {
    const std::string refused[] = {"a\rb", "a\nb", "a\0b"s, "Ли 中"};
    for (const std::string& line : refused) {
        SCOPED_TRACE(line);
        // With no log an append that got as far as the file would halt.
        EXPECT_THROW(AppendLogLine(line), EConvertError);
        WriteLog("old\r\n");
        SetIdentity(line, "B", "C");
        EXPECT_THROW(RecordTestFail(), EConvertError);
        EXPECT_EQ(ReadLog(), "old\r\n");
        fs::remove_all(Dir());
    }
}

// Appends to a log that is there but can't be read; returns the error's text.
std::string FailedAppendText() {
    TestState.Step = 2;
    try {
        RecordTestFail();
    } catch (const EFOpenError& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(ResultLog, LogThatCannotBeReadIsAnOpenErrorAndStaysAsItWas) {
    const struct {
        const char* name;
        void (*make)(const std::string& log);
        const char* text;
    } cases[] = {
        {"directory", [](const std::string& log) { fs::create_directory(log); }, "Is a directory"},
        // Refused rather than read, so that the append neither waits nor runs on.
        {"pipe", [](const std::string& log) { ::mkfifo(log.c_str(), 0666); }, "Invalid argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(Dir());
        c.make(Log());
        const fs::file_type kind = fs::symlink_status(Log()).type();
        EXPECT_EQ(FailedAppendText(), "Cannot open file \"" + Log() + "\". " + c.text);
        EXPECT_EQ(fs::symlink_status(Log()).type(), kind);
        EXPECT_EQ(DirEntries(), std::vector<std::string>{"res.txt"});
        fs::remove_all(Dir());
    }
}

TEST_F(ResultLog, LogWithoutReadPermissionIsAnOpenError) {
    if (RunningAsRoot())
        GTEST_SKIP() << "root reads any file; the directory and pipe cases cover the path";
    WriteLog("x\r\n");
    ::chmod(Log().c_str(), 0200);
    EXPECT_EQ(FailedAppendText(), "Cannot open file \"" + Log() + "\". Permission denied");
    ::chmod(Log().c_str(), 0600);
    EXPECT_EQ(ReadLog(), "x\r\n");
}

TEST_F(ResultLog, RewriteKeepsPermissionsAndFollowsALink) {
    WriteLog("a\r\n");
    ::chmod(Log().c_str(), 0640);
    AppendLogLine("b");
    EXPECT_EQ(fs::status(Log()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A log kept elsewhere through a link stays there, and the link stays a link.
    const std::string elsewhere = Drive() + "/shared.txt";
    fs::rename(Log(), elsewhere);
    fs::create_symlink(elsewhere, Log());
    AppendLogLine("c");
    EXPECT_TRUE(fs::is_symlink(Log()));
    EXPECT_EQ(ReadLog(), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"attempts.csv", "res.txt"}));
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Taking log lines apart: the split into fields, the outcome forms, the marks of
// lines that don't split, and the whole road from a file's bytes (Windows-1251,
// every break form, a NUL tail) to the entries the view shows.
#include "results/log_entries.h"
#include "results/log_record.h"

#include "platform/sysutils/codepage.h"
#include "platform/sysutils/e_f_open_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The part before the last " -- " is cut at every single blank, so neighbouring blanks make empty
// parts. Exactly three parts are Split and more are Ambiguous, with the first as surname, the last
// as class and the rest joined as the name; fewer are Unsplit. "Иванов  7А  -- 4" has the four
// parts "Иванов", "", "7А" and "", which gives the name " 7А" and an empty class.
TEST(SplitLogLine, TakesTheLineApart) {
    const struct {
        const char* line;
        LineForm form;
        Outcome outcome;
        // Stays 0 unless the outcome is Score. A score must be a bare digit in range: 8, 05, +5
        // and a 5 with a blank after it all give Other.
        int correct;
        const char *surname, *name, *klass;
    } cases[] = {
        {"Иванов Пётр 7А -- 5", LineForm::Split, Outcome::Score, 5, "Иванов", "Пётр", "7А"},
        {"Иванов Пётр 7А -- 0", LineForm::Split, Outcome::Score, 0, "Иванов", "Пётр", "7А"},
        {"Иванов Пётр 7А -- test fail", LineForm::Split, Outcome::TestFail, 0, "Иванов", "Пётр",
         "7А"},
        // What a close before registration writes: three empty fields.
        {"   -- test fail", LineForm::Split, Outcome::TestFail, 0, "", "", ""},
        // Blanks inside the fields: the first name takes every middle part.
        {"Ван Дер Берг 5В -- 3", LineForm::Ambiguous, Outcome::Score, 3, "Ван", "Дер Берг", "5В"},
        {" Пётр 7А -- 4", LineForm::Split, Outcome::Score, 4, "", "Пётр", "7А"},
        {"Иванов  7А  -- 4", LineForm::Ambiguous, Outcome::Score, 4, "Иванов", " 7А", ""},
        // The outcome is what follows the last " -- ".
        {"Ли -- Ли 7А -- 6", LineForm::Ambiguous, Outcome::Score, 6, "Ли", "-- Ли", "7А"},
        {"Иванов Пётр 7А -- 8", LineForm::Split, Outcome::Other, 0, "Иванов", "Пётр", "7А"},
        {"Иванов Пётр 7А -- 05", LineForm::Split, Outcome::Other, 0, "Иванов", "Пётр", "7А"},
        {"Иванов Пётр 7А -- +5", LineForm::Split, Outcome::Other, 0, "Иванов", "Пётр", "7А"},
        {"Иванов Пётр 7А -- 5 ", LineForm::Split, Outcome::Other, 0, "Иванов", "Пётр", "7А"},
        {"Иванов Пётр 7А -- ", LineForm::Split, Outcome::Other, 0, "Иванов", "Пётр", "7А"},
        {"Иванов Пётр 7А -- Test Fail", LineForm::Split, Outcome::Other, 0, "Иванов", "Пётр", "7А"},
        // Too few parts: the outcome is still read, the fields are not.
        {"Иванов 7А -- 5", LineForm::Unsplit, Outcome::Score, 5, "", "", ""},
        {"  -- test fail", LineForm::Unsplit, Outcome::TestFail, 0, "", "", ""},
        // No " -- " at all.
        {"Иванов Пётр 7А - 5", LineForm::Unsplit, Outcome::Other, 0, "", "", ""},
        {"Иванов Пётр 7А --5", LineForm::Unsplit, Outcome::Other, 0, "", "", ""},
        {"", LineForm::Unsplit, Outcome::Other, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const LogRecord r = SplitLogLine(c.line);
        // The whole line is kept even when it can't be split, so nothing of it is lost to the
        // view.
        EXPECT_EQ(r.text, c.line);
        EXPECT_EQ(r.form, c.form);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.correct, c.correct);
        EXPECT_EQ(r.surname, c.surname);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.klass, c.klass);
    }
}

// A line longer than the test ever writes is of a damaged log: kept whole, not
// read as a student, whatever it holds.
TEST(SplitLogLine, ALineLongerThanTheTestWritesStaysWhole) {
    const std::string name(LongestSplitLine, 'x');
    const std::string longest = "a " + name.substr(0, LongestSplitLine - 11) + " 7А -- 5";
    ASSERT_EQ(longest.size(), LongestSplitLine);
    EXPECT_EQ(SplitLogLine(longest).form, LineForm::Split);
    const LogRecord longer = SplitLogLine("a " + name + " 7А -- 5");
    EXPECT_EQ(longer.form, LineForm::Unsplit);
    EXPECT_EQ(longer.outcome, Outcome::Other);
    EXPECT_EQ(longer.text.size(), LongestSplitLine + 11);
}

class LogEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep tests that run at the same time out of
        // each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("fiztest-results-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(LogEntriesTest, ReadsEveryBreakFormAndDecodesWindows1251) {
    const std::string a = Utf8ToCp1251("Иванов Пётр 7А -- 5");
    const std::string b = Utf8ToCp1251("Ёлкина Мария 10Б -- test fail");
    const std::string ia = "Иванов Пётр 7А -- 5", ib = "Ёлкина Мария 10Б -- test fail";
    // Each line read with its number in the file; empty and blank lines are none.
    const struct {
        std::string bytes;
        std::vector<std::pair<std::size_t, std::string>> lines;
    } cases[] = {
        {"", {}},
        {a + "\r\n" + b + "\r\n", {{1, ia}, {2, ib}}},
        {a + "\n" + b, {{1, ia}, {2, ib}}},
        {a + "\r" + b + "\r", {{1, ia}, {2, ib}}},
        {a + "\n\r" + b, {{1, ia}, {3, ib}}},
        {"\r\n \t \r\n" + a + "\r\n\r\n", {{3, ia}}},
        {a + "\r\n" + std::string("\0", 1) + b + "\r\n", {{1, ia}}},
        {"x\x98y\r\n", {{1, "x\uFFFDy"}}},
    };
    for (const auto& c : cases) {
        const std::vector<LogEntry> entries = ReadLogEntries(Write("res.txt", c.bytes), "pc1");
        ASSERT_EQ(entries.size(), c.lines.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].Record().text, c.lines[i].second);
            EXPECT_EQ(entries[i].File(), "pc1");
            EXPECT_EQ(entries[i].line, c.lines[i].first);
        }
    }
}

TEST_F(LogEntriesTest, MergesFilesInOrderCountsAttemptsAndNamesWhatItCannotRead) {
    const std::string pc1 = Write("pc1.txt", Utf8ToCp1251("Иванов Пётр 7А -- 5\r\n"
                                                          "Петрова Анна 7А -- 6\r\n"
                                                          "мусор\r\n"));
    const std::string pc2 = Write("pc2.txt", Utf8ToCp1251("Иванов Пётр 7А -- test fail\r\n"
                                                          "Иванов Пётр 7Б -- 2\r\n"
                                                          "Иванов Пётр 7А -- 7\r\n"));
    const std::string missing = (dir_ / "pc3.txt").string();
    const LoadedLogs logs = ReadLogs({{pc1, "pc1.txt"}, {missing, "pc3.txt"}, {pc2, "pc2.txt"}});

    ASSERT_EQ(logs.errors.size(), 1u);
    EXPECT_EQ(logs.errors[0], EFOpenError(missing, ENOENT).what());
    struct Expected {
        std::string file;
        std::size_t line;
        int attempt, attempts;
    };
    const Expected expected[] = {
        {"pc1.txt", 1, 1, 3}, {"pc1.txt", 2, 1, 1}, {"pc1.txt", 3, 1, 1},
        {"pc2.txt", 1, 2, 3}, {"pc2.txt", 2, 1, 1}, {"pc2.txt", 3, 3, 3},
    };
    ASSERT_EQ(logs.entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(logs.entries[i].File(), expected[i].file);
        EXPECT_EQ(logs.entries[i].line, expected[i].line);
        EXPECT_EQ(logs.entries[i].attempt, expected[i].attempt);
        EXPECT_EQ(logs.entries[i].attempts, expected[i].attempts);
    }
}

// The window's reader keeps the entries of a log that only grew and reads the
// rest; a log changed otherwise is read anew. Either way the entries, attempts
// counted over both files, are those of a reading from scratch.
TEST_F(LogEntriesTest, AReaderGoesOnWhereALogOnlyGrew) {
    const std::string pc1 = Write("pc1.txt", Utf8ToCp1251("Иванов Пётр 7А -- 5\r\n"
                                                          "Петрова Анна 7А -- 6"));
    const std::string pc2 = Write("pc2.txt", Utf8ToCp1251("Иванов Пётр 7А -- 2\r\n"));
    const std::vector<LogSource> sources{{pc1, "pc1.txt"}, {pc2, "pc2.txt"}};
    LogReader reader;
    LoadedLogs first = reader.Read(sources, {});
    ASSERT_EQ(first.entries.size(), 3u);
    const LineReading* kept = first.entries[0].reading.get();

    Write("pc1.txt", Utf8ToCp1251("Иванов Пётр 7А -- 5\r\n"
                                  "Петрова Анна 7А -- 6\r\n"
                                  "Иванов Пётр 7А -- 7\r\n"));
    Write("pc2.txt", Utf8ToCp1251("Иванов Пётр 7А -- 3\r\n"));
    const LoadedLogs again = reader.Read(sources, std::move(first.entries));
    const LoadedLogs fresh = ReadLogs(sources);
    ASSERT_EQ(again.entries.size(), fresh.entries.size());
    for (std::size_t i = 0; i < fresh.entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again.entries[i].Record().text, fresh.entries[i].Record().text);
        EXPECT_EQ(again.entries[i].File(), fresh.entries[i].File());
        EXPECT_EQ(again.entries[i].line, fresh.entries[i].line);
        EXPECT_EQ(again.entries[i].attempt, fresh.entries[i].attempt);
        EXPECT_EQ(again.entries[i].attempts, fresh.entries[i].attempts);
    }
    // The first line was not read again.
    EXPECT_EQ(again.entries[0].reading.get(), kept);
    EXPECT_EQ(again.entries[3].Record().text, "Иванов Пётр 7А -- 3");
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The attempt record beside the log: the text of a row (quoting, the guard
// against formulas, times with their offset, the tasks), what a test driven as
// the window drives it leaves there, and the file's own cases: a row a crash cut
// short, a header cut short, the switch that turns the record off.
#include "engine/log/attempt_record.h"
#include "platform/sysutils/this_machine.h"
#include "tests/engine/log_fixture.h"
#include "tests/faults/fault_injection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;

// TZ set for the scope, with tzset, and put back after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

// 2027-01-02 06:41:07 UTC.
const system_clock::time_point Moment = sys_days{year{2027} / 1 / 2} + 6h + 41min + 7s;

TEST(AttemptRecordText, TimesAreLocalWithTheirOffset) {
    const struct {
        const char* zone;
        const char* text;
    } cases[] = {
        {"UTC0", "2027-01-02T06:41:07+00:00"},
        {"MSK-3", "2027-01-02T09:41:07+03:00"},
        {"NST3:30", "2027-01-02T03:11:07-03:30"},
        {"XST-14", "2027-01-02T20:41:07+14:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const ScopedTimeZone zone(c.zone);
        // A fraction of a second is cut, never rounded up.
        EXPECT_EQ(RecordTime(Moment + 999ms), c.text);
    }
}

TEST(AttemptRecordText, EveryFieldInItsPlaceQuotedAndGuardedAsASpreadsheetNeeds) {
    const ScopedTimeZone zone("MSK-3");
    AttemptRecord record;
    record.LineNumber = 12;
    record.LineText = "Д'Арк; \"Ж\" 8,Б -- 5";
    record.Started = Moment - 754s - 300ms; // 12 min 34 s before, as the clock shows them
    record.Ended = Moment;
    record.Computer = "pc-07";
    record.Account = "s1";
    record.SecondName = "=1+1";
    record.Name = "-Анна";
    record.Klass = "@8\tБ";
    record.Result = "5";
    record.Chosen = {2, 1, 0, 4, 1, 9, 3};
    EXPECT_EQ(AttemptRecordRow(record),
              "12;\"Д'Арк; \"\"Ж\"\" 8,Б -- 5\";2027-01-02T09:28:32+03:00;"
              "2027-01-02T09:41:07+03:00;755;pc-07;s1;'=1+1;'-Анна;'@8\tБ;5;"
              "2;да;1;нет;;;4;да;1;да;;;3;да\r\n");

    // Closed before the registration: no start, no seconds, no tasks.
    record.Started.reset();
    record.SecondName = record.Name = record.Klass = "";
    record.LineText = "   -- test fail";
    record.Result = "test fail";
    record.Chosen = {};
    EXPECT_EQ(AttemptRecordRow(record),
              "12;   -- test fail;;2027-01-02T09:41:07+03:00;;pc-07;s1;;;;test fail"
              ";;;;;;;;;;;;;;\r\n");
    // A line break in a field, never written by the program, is quoted; so is
    // a CR that starts one, after its guard.
    record.Computer = "\rx\ny";
    EXPECT_NE(AttemptRecordRow(record).find(";\"'\rx\ny\";"), std::string::npos);
}

TEST(AttemptRecordText, TheHeaderIsTheAgreedOne) {
    EXPECT_EQ(AttemptRecordHeader(),
              "\xEF\xBB\xBF"
              "Строка;Текст строки;Начало;Конец;Секунд;Компьютер;Учётная запись;Фамилия;Имя;"
              "Класс;Результат;Задание 1;Верно 1;Задание 2;Верно 2;Задание 3;Верно 3;Задание 4;"
              "Верно 4;Задание 5;Верно 5;Задание 6;Верно 6;Задание 7;Верно 7\r\n");
}

using AttemptRecordFile = LogFixture;

// One press of the test screen's OK button, as BitBtn1Click does it.
void Press(int option) {
    EnsureResultLog();
    if (AdvanceTest(option).Action == StepAction::FinishTest)
        RecordResult(std::to_string(TestState.CorrectCount));
}

TEST_F(AttemptRecordFile, ATestTakenAsTheWindowTakesItLeavesItsLineAndItsRecord) {
    WriteLog("earlier\r\n");
    // A close on the registration screen, a finished test, a test left at task 3.
    ResetTest();
    RecordTestFail();
    const auto registered = system_clock::now();
    SetIdentity("Петров", " Иван", "8Б");
    for (const int option : {2, 1, 3, 0, 1, 2, 3})
        Press(option);
    ResetTest();
    SetIdentity("Сидорова", "Анна", "9В");
    Press(4);
    Press(2);
    RecordTestFail();

    EXPECT_EQ(ReadLog(), "earlier\r\n" + Cp1251("   -- test fail\r\nПетров  Иван 8Б -- 4\r\n") +
                             Cp1251("Сидорова Анна 9В -- test fail\r\n"));
    // Times, host and account apart, the rows in full.
    const std::string none;
    const std::vector<std::vector<std::string>> expected = {
        {"2",         "   -- test fail",
         none,        "T",
         none,        "H",
         "A",         none,
         none,        none,
         "test fail", none,
         none,        none,
         none,        none,
         none,        none,
         none,        none,
         none,        none,
         none,        none,
         none},
        {"3",     "Петров  Иван 8Б -- 4",
         "T",     "T",
         "S",     "H",
         "A",     "Петров",
         " Иван", "8Б",
         "4",     "2",
         "да",    "1",
         "нет",   "3",
         "да",    none,
         none,    "1",
         "да",    "2",
         "нет",   "3",
         "да"},
        {"4",         "Сидорова Анна 9В -- test fail",
         "T",         "T",
         "S",         "H",
         "A",         "Сидорова",
         "Анна",      "9В",
         "test fail", "4",
         "нет",       "2",
         "да",        none,
         none,        none,
         none,        none,
         none,        none,
         none,        none,
         none},
    };
    std::vector<std::vector<std::string>> rows = RecordRows();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::vector<std::string>& row : rows) {
        ASSERT_EQ(row.size(), 25u);
        for (const std::size_t time : {2, 3})
            if (!row[time].empty()) {
                EXPECT_EQ(row[time].size(), 25u) << row[time];
                row[time] = "T";
            }
        if (!row[4].empty()) {
            EXPECT_TRUE(row[4] == "0" || row[4] == "1") << row[4];
            row[4] = "S";
        }
        EXPECT_EQ(row[5], HostName());
        EXPECT_EQ(row[6], LoginName());
        row[5] = "H";
        row[6] = "A";
    }
    EXPECT_EQ(rows, expected);
    const std::string start = rows.empty() ? "" : RecordRows()[1][2];
    EXPECT_TRUE(start == RecordTime(registered) || start == RecordTime(registered + 1s)) << start;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a crash can leave of the record: a header or a row cut short. Either is
// cut off, so that the new row never runs on from it, and nothing before it
// changes.
TEST_F(AttemptRecordFile, WhatACrashCutShortIsCutOffBeforeTheNextRow) {
    const std::string header(AttemptRecordHeader());
    const std::string earlier =
        "1;old;;2027-01-02T09:00:00+03:00;;pc;s1;;;;test fail" + std::string(14, ';') + "\r\n";
    const struct {
        const char* name;
        std::string before;
        std::string kept; // what stays before the new row
    } cases[] = {
        {"a header cut short", header.substr(0, 7), header},
        {"a row cut short", header + earlier + "2;\"new;", header + earlier},
        {"a row cut short in its first field", header + earlier + "2", header + earlier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLog("old\r\n");
        WriteFile(AttemptsFile(), c.before);
        AppendLogLine("new");
        const std::string after = ReadFile(AttemptsFile());
        EXPECT_TRUE(after.starts_with(c.kept)) << after;
        EXPECT_TRUE(after.substr(c.kept.size()).starts_with("2;new;")) << after;
        EXPECT_EQ(RecordRows().back().size(), 25u);
    }
}

TEST_F(AttemptRecordFile, TheSwitchLeavesNothingButTheLog) {
    const struct {
        const char* value;
        bool kept;
    } cases[] = {{"1", false}, {"no", false}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ::setenv("FIZTEST_NO_ATTEMPT_RECORD", c.value, 1);
        WriteLog("old\r\n");
        AppendLogLine("new");
        ::unsetenv("FIZTEST_NO_ATTEMPT_RECORD");
        EXPECT_EQ(ReadLog(), "old\r\nnew\r\n");
        EXPECT_EQ(DirEntries(), c.kept ? (std::vector<std::string>{"attempts.csv", "res.txt"})
                                       : std::vector<std::string>{"res.txt"});
        std::filesystem::remove(AttemptsFile());
    }
}

// Another holding the record's lock all the time (a reader that hangs, say)
// costs the row after the record's wait, never the line; the clock is moved on
// by each refused try, so the wait runs out at once.
TEST_F(AttemptRecordFile, ARecordKeptLockedCostsTheRowNotTheLine) {
    WriteLog("old\r\n");
    AppendLogLine("first");
    const std::string before = ReadFile(AttemptsFile());
    {
        // The first try is the log's own lock, which is granted.
        const ScopedFault locked(Fault::RecordLock, EAGAIN,
                                 {.nth = 2, .lasting = true, .clockStep = seconds(5)});
        AppendLogLine("new");
    }
    EXPECT_EQ(ReadLog(), "old\r\nfirst\r\nnew\r\n");
    EXPECT_EQ(ReadFile(AttemptsFile()), before);
}

} // namespace

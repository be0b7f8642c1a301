// SPDX-License-Identifier: GPL-3.0-or-later
// Results held on this machine among a log's lines in the teacher's view: one
// meant for a log shown is added, marked and counted as an attempt, unless the
// log has it by now (the same text and attempt times); others stay out.
#include "results/held_entries.h"

#include "engine/log/attempt_record.h"
#include "platform/sysutils/codepage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const auto kStart = std::chrono::system_clock::time_point(1798876800s); // 2027-01-02
// Both the log and the held results use this line, so only the attempt times can tell them apart.
const std::string kLine = "Иванов Пётр 7А -- 6";

// The extra 250 ms keeps the end off a whole second, which shows that EndUtc drops the fraction:
// 900.25 s after the start counts as 900.
AttemptRecord Attempt(std::int64_t number, std::chrono::seconds endedAfter) {
    AttemptRecord record;
    record.LineNumber = number;
    record.LineText = kLine;
    record.Started = kStart;
    record.Ended = kStart + endedAfter + 250ms;
    record.Computer = "pc7";
    // The last answer, index 6, is the one checked below: 1 was chosen and is not right.
    record.Chosen = {2, 2, 3, 4, 1, 1, 1};
    return record;
}

// A held result has no line in the log yet, hence line number 0 whatever the record carried.
HeldResult Held(const std::string& log, std::optional<AttemptRecord> record) {
    if (record)
        record->LineNumber = 0;
    return {log, kLine, std::move(record)};
}

class HeldEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs side by side apart.
        dir_ = fs::temp_directory_path() /
               ("held-entries-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        // Line 2 is the attempt that ended 300 s after the start, with its record.
        std::ofstream(Log(), std::ios::binary)
            << Utf8ToCp1251("Сидоров Иван 10Б -- 7\r\n" + kLine + "\r\n");
        // Number 2 ties the row to the log's second line, counting from 1. Each temporary stream
        // closes at the end of its statement, so both files are complete before a test reads them.
        std::ofstream(dir_ / "attempts.csv", std::ios::binary)
            << AttemptRecordHeader() << AttemptRecordRow(Attempt(2, 300s));
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Log() const { return (dir_ / "res.txt").string(); }

    fs::path dir_;
};

TEST_F(HeldEntriesTest, AddsWhatTheShownLogLacksMarkedAndCounted) {
    // Only the 300 s attempt matches the log's record. One without a record has no times to match
    // and is added, and a path with a "." in it still means the same log.
    const struct {
        const char* name;
        HeldResult held;
        bool added;
    } cases[] = {
        {"in the log by now", Held(Log(), Attempt(0, 300s)), false},
        {"another attempt with the same line", Held(Log(), Attempt(0, 900s)), true},
        {"by another path to the log", Held((dir_ / "." / "res.txt").string(), Attempt(0, 901s)),
         true},
        {"without a record", Held(Log(), std::nullopt), true},
        {"for another log", Held((dir_ / "other.txt").string(), Attempt(0, 902s)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, because AddHeldEntries changes the logs it is given.
        LoadedLogs logs = ReadLogs({{Log(), "pc7"}});
        ASSERT_EQ(logs.entries.size(), 2u);
        // The right log is listed second, so the label "pc7" checked below must be found by path,
        // not taken from the first entry.
        AddHeldEntries(logs, {c.held}, {{(dir_ / "elsewhere.txt").string(), "x"}, {Log(), "pc7"}});
        ASSERT_EQ(logs.entries.size(), c.added ? 3u : 2u);
        // The log's own attempt by the same student is recounted too: 1 becomes 2 when the held
        // one joins.
        EXPECT_EQ(logs.entries[1].attempts, c.added ? 2 : 1);
        if (!c.added)
            continue;
        const LogEntry& held = logs.entries.back();
        EXPECT_TRUE(IsHeld(held));
        EXPECT_EQ(held.File(), "pc7");
        EXPECT_EQ(held.line, 0u);
        EXPECT_EQ(held.Identity().surname, "Иванов");
        EXPECT_EQ(held.Record().correct, 6);
        // The held attempt comes after the log's own, even without a record to give its time.
        EXPECT_EQ(held.attempt, 2);
        EXPECT_EQ(EntryNote(held), "попытка 2 из 2; " + std::string(HeldNote));
        // Details exist only when the result was held with a record; the line alone still gives
        // the name and the mark.
        ASSERT_EQ(held.details != nullptr, c.held.Record.has_value());
        if (held.details) {
            EXPECT_EQ(held.details->Host(), "pc7");
            EXPECT_EQ(held.details->EndUtc(),
                      std::chrono::floor<std::chrono::seconds>(c.held.Record->Ended)
                          .time_since_epoch()
                          .count());
            EXPECT_EQ(held.details->Chosen(6), 1);
            EXPECT_FALSE(held.details->Right(6));
        }
    }
}

} // namespace

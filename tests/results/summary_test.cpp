// SPDX-License-Identifier: GPL-3.0-or-later
// The figures per class: what counts as a test, mean and median of the finished.
#include "results/summary.h"

#include <gtest/gtest.h>

namespace {

// Each line goes through SplitLogLine, so the figures are tested on records as the log parser
// makes them. Only the record of an entry is filled in.
std::vector<LogEntry> Entries(std::initializer_list<const char*> lines) {
    std::vector<LogEntry> entries;
    for (const char* line : lines) {
        LogEntry entry;
        entry.record = SplitLogLine(line);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The pointers refer into the given vector, so it must outlive them and must not grow meanwhile.
std::vector<const LogEntry*> Pointers(const std::vector<LogEntry>& entries) {
    std::vector<const LogEntry*> pointers;
    for (const LogEntry& entry : entries)
        pointers.push_back(&entry);
    return pointers;
}

TEST(Summary, CountsFinishedAndNotAndFindsMeanAndMedian) {
    // With an even number of scores the median is the mean of the middle two: 0, 2, 6, 7 gives (2
    // + 6) / 2 = 4. With none finished, mean and median are 0. In the last case only the 4 and the
    // unfinished test count: one line lacks a name, one is no record, and 9 is not an accepted
    // score.
    const struct {
        std::vector<LogEntry> entries;
        int tests, finished, notFinished;
        double mean, median;
    } cases[] = {
        {Entries({}), 0, 0, 0, 0, 0},
        {Entries({"a b 7А -- test fail"}), 1, 0, 1, 0, 0},
        {Entries({"a b 7А -- 3"}), 1, 1, 0, 3, 3},
        {Entries({"a b 7А -- 7", "c d 7А -- 1", "e f 7А -- 2"}), 3, 3, 0, 10 / 3.0, 2},
        {Entries({"a b 7А -- 7", "c d 7А -- 0", "e f 7А -- 2", "g h 7А -- 6"}), 4, 4, 0, 3.75, 4},
        // Lines that don't split or end otherwise count for nothing.
        {Entries({"a b 7А -- 4", "a 7А -- 5", "мусор", "a b 7А -- 9", "a b 7А -- test fail"}), 2, 1,
         1, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tests);
        const ClassSummary s = Summarize("7А", Pointers(c.entries));
        EXPECT_EQ(s.tests, c.tests);
        EXPECT_EQ(s.finished, c.finished);
        EXPECT_EQ(s.notFinished, c.notFinished);
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        EXPECT_DOUBLE_EQ(s.median, c.median);
    }
}

TEST(Summary, GroupsByClassWithTheCountsOfEach) {
    const std::vector<LogEntry> entries =
        Entries({"a b 7А -- 7", "c d 10Б -- 0", "e f 7А -- 7", "g h 7А -- test fail", "  -- 3"});
    // 10Б comes before 7А, as in text order, and the line without a class makes no group.
    const std::vector<ClassSummary> classes = SummarizeByClass(Pointers(entries));
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].klass, "10Б");
    EXPECT_EQ(classes[0].byCount, (std::array<int, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(classes[1].klass, "7А");
    EXPECT_EQ(classes[1].tests, 3);
    // Both sevens are in the last slot. The unfinished test is among the three tests but in no
    // slot.
    EXPECT_EQ(classes[1].byCount, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 0, 2}));
}

} // namespace

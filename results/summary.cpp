// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/summary.h"

#include <map>

// One pass fills the histogram and total, from which the mean and median follow; SummarizeByClass
// runs this once per class on entries it has grouped.
ClassSummary Summarize(const std::string& klass, std::span<const LogEntry* const> entries) {
    ClassSummary summary;
    summary.klass = klass;
    long total = 0;
    for (const LogEntry* entry : entries) {
        const LogRecord& r = entry->record;
        if (r.form == LineForm::Unsplit)
            continue;
        if (r.outcome == Outcome::Score) {
            ++summary.finished;
            // The count indexes the eight slots directly, so it must be 0 to 7.
            ++summary.byCount[r.correct];
            total += r.correct;
        } else if (r.outcome == Outcome::TestFail) {
            ++summary.notFinished;
        }
    }
    summary.tests = summary.finished + summary.notFinished;
    // Leaves mean and median at 0; going on would divide by zero and send nth past the histogram,
    // since its loop stops only when n is below finished.
    if (summary.finished == 0)
        return summary;
    summary.mean = static_cast<double>(total) / summary.finished;

    // The counts are 0 to 7, so the median is read off the histogram: the middle
    // one, or the mean of the two middle ones.
    auto nth = [&summary](int n) {
        for (int count = 0;; ++count)
            if ((n -= summary.byCount[count]) < 0)
                return count;
    };
    const int n = summary.finished;
    // Ranks start at 0: for scores 2, 3, 5, 7, nth(1) is 3 and nth(2) is 5, giving 4.0.
    summary.median = n % 2 == 1 ? nth(n / 2) : (nth(n / 2 - 1) + nth(n / 2)) / 2.0;
    return summary;
}

std::vector<ClassSummary> SummarizeByClass(std::span<const LogEntry* const> entries) {
    // The map's key order sorts the summaries.
    std::map<std::string, std::vector<const LogEntry*>> byClass;
    for (const LogEntry* entry : entries)
        if (entry->record.form != LineForm::Unsplit)
            byClass[entry->record.klass].push_back(entry);
    std::vector<ClassSummary> summaries;
    for (const auto& [klass, members] : byClass)
        summaries.push_back(Summarize(klass, members));
    return summaries;
}

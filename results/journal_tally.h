// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of logs too large to hold, as --journal writes it: the lines are
// taken one at a time, in load order, and each student keeps only what the row
// may need (how many attempts, whether every one has a time, and the attempt
// that counts so far by load order and by time), so memory grows with the
// students, not the lines. The rows are those BuildJournal makes without a
// class list (journal.h), in the same order; writing them is left to the caller.
#pragma once

#include "results/journal.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class JournalTally {
public:
    explicit JournalTally(CountedAttempt counted) : counted_(counted) {}

    // The next line of the logs, with the record that fits it, if any.
    void Add(const LogRecord& record, const RecordedAttempt* details);

    struct Row {
        JournalRow row; // counted points into `entries`
        std::size_t attempts = 0;
    };
    // The rows in the journal's order; their counted attempts stay with the
    // tally, which is used up.
    std::vector<Row> TakeRows(const MarkScale& scale);

private:
    // One attempt as the row may show it.
    struct Attempt {
        std::uint64_t order = 0; // load order
        std::int64_t endUtc = 0; // when timed
        bool finished = false;
        int correct = 0;
        StudentIdentity identity;
        std::string end; // the record's Конец, for its date
    };
    // The counted attempt so far among the finished ones and among all, in one order.
    struct Choice {
        std::optional<Attempt> finished, any;
    };
    struct Student {
        std::size_t attempts = 0;
        bool allTimed = true;
        Choice byLoad, byTime;
    };

    void Offer(Choice& choice, const Attempt& attempt, bool byTime) const;

    CountedAttempt counted_;
    std::map<std::string, Student> students_; // by identity key
    std::uint64_t order_ = 0;
    std::vector<LogEntry> entries_; // the counted attempts, once the rows are taken
};

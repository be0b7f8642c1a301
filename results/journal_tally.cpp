// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/journal_tally.h"

#include <utility>

namespace {

// Whether a comes before b: in load order, or by time and then load order, as
// OrderAttempts sorts timed attempts.
bool Before(std::uint64_t orderA, std::int64_t endA, std::uint64_t orderB, std::int64_t endB,
            bool byTime) {
    // Equal times fall through to load order. Each line gets its own number in Add, so two
    // different attempts never tie.
    if (byTime && endA != endB)
        return endA < endB;
    return orderA < orderB;
}

} // namespace

void JournalTally::Offer(Choice& choice, const Attempt& attempt, bool byTime) const {
    auto before = [byTime](const Attempt& a, const Attempt& b) {
        return Before(a.order, a.endUtc, b.order, b.endUtc, byTime);
    };
    // As CountedOf chooses: the best is the highest count with ties to the
    // earliest, first and last by the order. Unfinished attempts all count 0, so
    // the best of them is the first.
    auto offer = [&](std::optional<Attempt>& held, bool best) {
        // With Best, counts of 5, 7 and 7 offered in that order leave the first 7 held: the second
        // ties but doesn't come before it. An empty slot takes whatever is offered.
        const bool better =
            !held || (best ? attempt.correct > held->correct ||
                                 (attempt.correct == held->correct && before(attempt, *held))
                      : counted_ == CountedAttempt::Last ? before(*held, attempt)
                                                         : before(attempt, *held));
        if (better)
            held = attempt;
    };
    if (attempt.finished)
        offer(choice.finished, counted_ == CountedAttempt::Best);
    // Passing false here makes Best keep the first attempt. TakeRows reads this slot only when no
    // attempt finished, so no higher count can be missed.
    offer(choice.any, false);
}

void JournalTally::Add(const LogRecord& record, const RecordedAttempt* details) {
    // The number is taken before any line is skipped. Gaps do no harm, as orders are only
    // compared.
    const std::uint64_t order = order_++;
    if (record.form == LineForm::Unsplit || record.outcome == Outcome::Other)
        return;
    Attempt attempt;
    attempt.identity = IdentityOf(record);
    if (attempt.identity.Empty())
        return;
    attempt.order = order;
    attempt.finished = record.outcome == Outcome::Score;
    attempt.correct = record.correct;
    const bool timed = details != nullptr && details->endUtc;
    if (timed) {
        attempt.endUtc = *details->endUtc;
        attempt.end = details->end;
    }
    Student& student = students_[attempt.identity.key];
    ++student.attempts;
    Offer(student.byLoad, attempt, false);
    // One attempt without a time settles it for good: the flag can't become true again, so the
    // choice by time is dropped and not refilled.
    student.allTimed = student.allTimed && timed;
    if (student.allTimed)
        Offer(student.byTime, attempt, true);
    else
        student.byTime = {};
}

std::vector<JournalTally::Row> JournalTally::TakeRows(const MarkScale& scale) {
    std::vector<JournalRow> rows;
    std::vector<std::size_t> attempts; // by the counted entry's place in entries_
    entries_.clear();
    // Rows keep pointers into this vector, so it must not reallocate while it fills; one entry per
    // student is the most it gets.
    entries_.reserve(students_.size());
    RecordNames names;
    for (auto& [key, student] : students_) {
        Choice& choice = student.allTimed ? student.byTime : student.byLoad;
        // Add offers an attempt to every student it creates, and that always fills `any`, so the
        // dereference holds when nothing was finished.
        Attempt& counted = choice.finished ? *choice.finished : *choice.any;
        LogEntry& entry = entries_.emplace_back();
        auto reading = std::make_shared<LineReading>();
        // Add drops lines with any other outcome, so an attempt that isn't finished can only be a
        // failed test.
        reading->record.outcome = counted.finished ? Outcome::Score : Outcome::TestFail;
        reading->record.correct = counted.correct;
        reading->identity = std::move(counted.identity);
        entry.reading = std::move(reading);
        if (!counted.end.empty()) {
            RecordedAttempt record;
            record.end = std::move(counted.end);
            record.endUtc = counted.endUtc;
            entry.details = std::make_shared<const AttemptDetails>(record, names);
        }
        attempts.push_back(student.attempts);
        JournalRow row;
        row.klass = entry.Identity().klass;
        row.surname = entry.Identity().surname;
        row.name = entry.Identity().name;
        row.key = key;
        row.counted = &entry;
        if (counted.finished)
            row.mark = scale.MarkFor(counted.correct);
        rows.push_back(std::move(row));
    }
    students_.clear();
    SortJournalRows(rows);
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (JournalRow& row : rows) {
        // Sorting moved the rows but not the entries, so the pointer still gives the place where
        // the count was stored: a row pointing at the third entry gets place 2 and takes
        // attempts[2].
        const auto place = static_cast<std::size_t>(row.counted - entries_.data());
        sorted.push_back({std::move(row), attempts[place]});
    }
    return sorted;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/journal.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace {

// Turns log entries into one row per student and sums such rows into figures. BuildJournal groups
// the entries by student key, orders each group, lets CountedOf choose the attempt that gives the
// mark, adds listed students who have no attempt, and sorts the rows. The rows hold pointers to
// the caller's entries, so those entries must outlive the journal. SummarizeJournal then relies on
// the marks and counted attempts set there.
bool IsFinished(const LogEntry* entry) {
    return entry->Record().outcome == Outcome::Score;
}

const LogEntry* CountedOf(const std::vector<const LogEntry*>& attempts, CountedAttempt counted) {
    std::vector<const LogEntry*> finished;
    std::copy_if(attempts.begin(), attempts.end(), std::back_inserter(finished), IsFinished);
    // Unfinished attempts are considered only when there is no finished one. The result points to
    // an entry, not into this vector, so it stays valid after the local list is gone.
    const std::vector<const LogEntry*>& from = finished.empty() ? attempts : finished;
    // Every choice below needs at least one attempt; BuildJournal creates a group only to put an
    // entry in it.
    switch (counted) {
    case CountedAttempt::Best:
        // max_element keeps the first of equal ones: ties go to the earliest.
        return *std::max_element(from.begin(), from.end(),
                                 [](const LogEntry* a, const LogEntry* b) {
                                     return a->Record().correct < b->Record().correct;
                                 });
    case CountedAttempt::First:
        return from.front();
    case CountedAttempt::Last:
        return from.back();
    }
    return from.front();
}

} // namespace

Journal BuildJournal(std::span<const LogEntry* const> entries, CountedAttempt counted,
                     const MarkScale& scale, const Roster& roster) {
    Journal journal;
    std::map<std::string, std::vector<const LogEntry*>> byStudent;
    // The lines of one text name one student: the key is looked up once a text.
    std::unordered_map<const LineReading*, std::vector<const LogEntry*>*> ofReading;
    for (const LogEntry* entry : entries) {
        if (entry->Record().form == LineForm::Unsplit || entry->Record().outcome == Outcome::Other)
            continue;
        if (entry->Identity().Empty()) {
            ++journal.closedBeforeRegistration;
            continue;
        }
        // The address of the shared reading stands for its text. Nodes of a std::map don't move,
        // so the stored pointers to the lists stay valid while more students are added.
        auto [known, added] = ofReading.try_emplace(entry->reading.get(), nullptr);
        if (added)
            known->second = &byStudent[roster.KeyOf(entry->Identity().key)];
        known->second->push_back(entry);
    }
    for (auto& [key, attempts] : byStudent) {
        // A linked misspelling brings attempts of another name: all in one order.
        const bool orderKnown = OrderAttempts(attempts);
        JournalRow row;
        // Moving empties the list but leaves the key in byStudent, where the search for listed
        // students without attempts still needs it.
        row.attempts = std::move(attempts);
        row.counted = CountedOf(row.attempts, counted);
        row.klass = row.counted->Identity().klass;
        row.surname = row.counted->Identity().surname;
        row.name = row.counted->Identity().name;
        row.key = key;
        if (const RosterStudent* listed = roster.Find(row.key)) {
            row.klass = listed->klass;
            row.surname = listed->surname;
            row.name = listed->name;
        } else {
            // An empty roster flags nobody, as there is no list to be missing from.
            row.unlisted = !roster.Empty();
        }
        row.orderKnown = orderKnown;
        // Otherwise the mark stays 0, which is what Finished() tests.
        if (IsFinished(row.counted))
            row.mark = scale.MarkFor(row.counted->Record().correct);
        journal.rows.push_back(std::move(row));
    }
    for (const RosterStudent& student : roster.students)
        if (!byStudent.contains(student.key))
            journal.rows.push_back(
                {student.klass, student.surname, student.name, student.key, {}, nullptr});
    // Groups come out in key order and listed students without attempts are appended after them,
    // so the sort must follow both loops.
    SortJournalRows(journal.rows);
    return journal;
}

void SortJournalRows(std::vector<JournalRow>& rows) {
    // Each row's key made once.
    std::vector<std::pair<std::string, JournalRow>> keyed;
    // The key is built before emplace_back moves the row away. The separator sorts below any
    // letter, so "Иван" comes before "Иванов" whatever their first names.
    for (JournalRow& row : rows)
        keyed.emplace_back(ClassSortKey(row.klass) + '\x01' + NameSortKey(row.surname) + '\x01' +
                               NameSortKey(row.name),
                           std::move(row));
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    rows.clear();
    for (auto& [key, row] : keyed)
        rows.push_back(std::move(row));
}

// The pointers lead into journal.rows, so adding, removing or sorting rows there makes them stale.
std::vector<const JournalRow*> AllRows(const Journal& journal) {
    std::vector<const JournalRow*> rows;
    for (const JournalRow& row : journal.rows)
        rows.push_back(&row);
    return rows;
}

JournalSummary SummarizeJournal(const std::string& klass, std::span<const JournalRow* const> rows) {
    JournalSummary summary;
    summary.klass = klass;
    long marks = 0;
    for (const JournalRow* row : rows) {
        ++summary.students;
        summary.attempts += static_cast<int>(row->attempts.size());
        // Each row falls into exactly one of three groups, so noAttempt, onlyUnfinished and
        // finished add up to students.
        if (row->attempts.empty()) {
            ++summary.noAttempt;
            continue;
        }
        if (!row->Finished()) {
            ++summary.onlyUnfinished;
            continue;
        }
        ++summary.finished;
        // Marks 2 to 5 take places 0 to 3, so a 4 is counted at place 2. The number of correct
        // answers is itself the place in byCount and must be 0 to 7.
        ++summary.byMark[static_cast<std::size_t>(row->mark - 2)];
        ++summary.byCount[static_cast<std::size_t>(row->counted->Record().correct)];
        marks += row->mark;
    }
    // Marks 5, 4 and 4 give 13 / 3, about 4.33; with nobody finished the mean keeps its 0 instead
    // of dividing by zero.
    if (summary.finished > 0)
        summary.meanMark = static_cast<double>(marks) / summary.finished;
    return summary;
}

std::optional<CountedAttempt> CountedAttemptFromText(std::string_view text) {
    // Searching through CountedAttemptText keeps one spelling for both directions; the match is
    // exact, capitals included.
    for (const CountedAttempt counted :
         {CountedAttempt::Best, CountedAttempt::First, CountedAttempt::Last})
        if (text == CountedAttemptText(counted))
            return counted;
    return std::nullopt;
}

std::string_view CountedAttemptText(CountedAttempt counted) {
    switch (counted) {
    case CountedAttempt::Best:
        return "best";
    case CountedAttempt::First:
        return "first";
    case CountedAttempt::Last:
        return "last";
    }
    return "best";
}

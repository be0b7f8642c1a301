// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's journal: one row per student rather than per attempt, with the
// attempt that counts (the best, the first or the last), its school mark, and
// per class how many students finished, how many only gave up, and the marks.
// Students are told apart by their identity's key (identity.h); lines that name
// nobody are counted apart, as closed before registration, and lines that don't
// split or end otherwise are left out. Plain C++; showing it is left to others.
#pragma once

#include "results/log_entries.h"
#include "results/mark_scale.h"
#include "results/roster.h"

#include <array>
#include <span>
#include <string>
#include <vector>

enum class CountedAttempt { Best, First, Last };

struct JournalRow {
    std::string klass; // normalised
    // As typed in the counted attempt, blanks collapsed; as the class list names
    // a listed student.
    std::string surname, name;
    std::string key;                       // the student's (StudentIdentity::key)
    std::vector<const LogEntry*> attempts; // finished or not, in their order
    // One of attempts; none for a listed student without an attempt.
    const LogEntry* counted = nullptr;
    bool orderKnown = true; // the order of the attempts is not a guess
    int mark = 0;           // 2 to 5, or 0 without a finished attempt
    bool unlisted = false;  // a class list is open and lacks the student

    bool Finished() const { return mark != 0; }
};

struct Journal {
    std::vector<JournalRow> rows; // by class, then surname and name (CompareClasses, CompareNames)
    int closedBeforeRegistration = 0;
};

// The best is the highest count, ties to the earliest; first and last are the
// first and last finished attempt. A student with no finished attempt is counted
// by the first (or, for Last, the last) of the attempts. With a class list, a
// log name linked to a listed student counts as that student, listed students
// show as the list names them, and those without an attempt get a row of their
// own; the caller gives the list only the students it shows.
Journal BuildJournal(std::span<const LogEntry* const> entries, CountedAttempt counted,
                     const MarkScale& scale, const Roster& roster = Roster());

// Rows in the journal's order: by class, then surname and name.
void SortJournalRows(std::vector<JournalRow>& rows);

// Every row of the journal, in its order, as the summaries and exports take them.
std::vector<const JournalRow*> AllRows(const Journal& journal);

struct JournalSummary {
    std::string klass; // empty for all classes together
    int students = 0;
    int finished = 0; // students with a finished attempt
    int onlyUnfinished = 0;
    int noAttempt = 0; // listed students without an attempt
    int attempts = 0;
    std::array<int, 4> byMark{};  // marks 2, 3, 4, 5
    double meanMark = 0;          // 0 when nobody finished
    std::array<int, 8> byCount{}; // counted attempts with 0 … 7 correct answers
};

JournalSummary SummarizeJournal(const std::string& klass, std::span<const JournalRow* const> rows);

// "best", "first", "last" and back; an unknown text gives nothing.
std::optional<CountedAttempt> CountedAttemptFromText(std::string_view text);
std::string_view CountedAttemptText(CountedAttempt counted);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/journal_csv.h"

#include "results/csv_export.h"

namespace {

// Lays out journal rows and single attempts as fixed lists of text fields and joins them into CSV.
// JournalFields and AttemptFields decide the content, Line hands their fields to CsvLine, and the
// functions at the end put the byte-order mark and header in front. Nothing here adds a separator
// between rows, so CsvLine has to end each line itself. A caller writing piece by piece takes
// JournalCsvStart once, then JournalCsvLine for each row.
template <std::size_t N> std::string Line(const std::array<std::string, N>& fields) {
    // The views point into fields, so they are good only while that array lives, which covers the
    // call below.
    std::array<std::string_view, N> views;
    std::copy(fields.begin(), fields.end(), views.begin());
    return CsvLine(views);
}

std::string CorrectOrNot(const LogRecord& record) {
    return record.outcome == Outcome::Score ? std::to_string(record.correct) : "не завершён";
}

} // namespace

std::array<std::string, 7> JournalFields(const JournalRow& row) {
    return JournalFields(row, row.attempts.size());
}

std::array<std::string, 7> JournalFields(const JournalRow& row, std::size_t attempts) {
    // A listed student without an attempt has nothing to read from, so this must come before
    // counted is dereferenced.
    if (row.counted == nullptr)
        return {row.klass, row.surname, row.name, {}, "нет попыток", "0", {}};
    const LogEntry& counted = *row.counted;
    return {row.klass,
            row.surname,
            row.name,
            row.Finished() ? std::to_string(row.mark) : std::string(),
            CorrectOrNot(counted.Record()),
            std::to_string(attempts),
            counted.details ? counted.details->Date() : std::string()};
}

std::array<std::string, 13> AttemptFields(const LogEntry& entry, const MarkScale& scale) {
    const LogRecord& r = entry.Record();
    // A student's line shows the normalised identity, such as 8Б for "8 б"; other lines show the
    // fields as the record holds them.
    const bool student = entry.IsStudent();
    const bool score = r.outcome == Outcome::Score;
    const AttemptDetails* details = entry.details ? &*entry.details : nullptr;
    // Date and time are filled only when the end time could be read, which also guards the cutting
    // of End() below.
    const bool timed = details != nullptr && details->EndUtc();
    // The order must match AttemptColumns. The mark needs both a score and a student. The time is
    // the 8 characters of End() from place 11, after ten of date and one separator. Missing
    // details leave their fields empty.
    return {student ? entry.Identity().klass : r.klass,
            student ? entry.Identity().surname : r.surname,
            student ? entry.Identity().name : r.name,
            score                            ? std::to_string(r.correct)
            : r.outcome == Outcome::TestFail ? "не завершён"
                                             : "",
            score && student ? std::to_string(scale.MarkFor(r.correct)) : std::string(),
            timed ? details->Date() : std::string(),
            timed ? std::string(details->End().substr(11, 8)) : std::string(),
            details && details->Seconds() ? std::to_string(*details->Seconds()) : std::string(),
            details ? details->Host() : std::string(),
            entry.File(),
            std::to_string(entry.line),
            EntryNote(entry),
            r.text};
}

std::string JournalCsvStart() {
    return std::string(CsvByteOrderMark) + CsvLine(JournalColumns);
}

// The count comes separately because the row may not hold its attempts; JournalCsv passes the size
// of the row's own list.
std::string JournalCsvLine(const JournalRow& row, std::size_t attempts) {
    return Line(JournalFields(row, attempts));
}

std::string JournalCsv(std::span<const JournalRow* const> rows) {
    std::string text = JournalCsvStart();
    for (const JournalRow* row : rows)
        text += JournalCsvLine(*row, row->attempts.size());
    return text;
}

std::string AttemptsCsv(std::span<const LogEntry* const> entries, const MarkScale& scale) {
    std::string text = std::string(CsvByteOrderMark) + CsvLine(AttemptColumns);
    for (const LogEntry* entry : entries)
        text += Line(AttemptFields(*entry, scale));
    return text;
}

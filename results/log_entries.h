// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of one or more result logs as the teacher's view holds them: each
// line split into its fields and read as a student's identity (shared by the
// lines of one text), with the file it came from, its line number, its attempt
// record when the log has one beside it, and which attempt of the same student
// it is across every file loaded. Reading
// goes through the engine's reading rules; showing and exporting are left to others.
#pragma once

#include "results/attempt_details.h"
#include "results/attempt_records.h"
#include "results/identity.h"
#include "results/log_record.h"

#include "engine/log/log_reading.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a line's text alone tells: its split, the student it names and the text
// as search compares it. The lines of one text share one reading, as a school's
// log repeats each student's line many times.
struct LineReading {
    LogRecord record;
    StudentIdentity identity; // for a line that splits
    std::string folded;       // the whole line as names are compared (FoldName), for search
};

// The reading of a split line.
std::shared_ptr<const LineReading> ReadingOf(LogRecord record);

// The readings of a load by their text, so that lines of one text share one.
class LineReadings {
public:
    std::shared_ptr<const LineReading> Of(LogRecord record);
    // Lets go of the readings no line holds any longer.
    void Forget();

private:
    // Keyed by the reading's own text, which lives as long as the reading.
    std::unordered_map<std::string_view, std::shared_ptr<const LineReading>> byText_;
};

struct LogEntry {
    std::shared_ptr<const LineReading> reading;
    std::shared_ptr<const std::string> file; // as the user named it: an argument or a chosen path
    std::size_t line = 0;                    // from 1
    // From the record file beside the log, without its line text (the entry's own).
    std::shared_ptr<const AttemptDetails> details;
    // Which of the same student's attempts this is, 1 to attempts: by the records'
    // times when every attempt has one, else by load order. orderKnown is false
    // when that order is a guess (attempts in different files without times).
    int attempt = 1;
    int attempts = 1;
    bool orderKnown = true;

    const LogRecord& Record() const { return reading->record; }
    const StudentIdentity& Identity() const { return reading->identity; }
    const std::string& Folded() const { return reading->folded; }
    const std::string& File() const { return *file; }
    // A line that names a student: it splits and something was typed.
    bool IsStudent() const { return Record().form != LineForm::Unsplit && !Identity().Empty(); }
};

// Every line of the log at `path` that holds more than blanks, decoded from
// Windows-1251 and split, with `file` as its name and the records of the file
// beside it attached. Throws EFOpenError when the file can't be read.
std::vector<LogEntry> ReadLogEntries(const std::string& path, const std::string& file);

// The same lines one at a time, with their numbers in the file, for a reader
// that keeps none of them (the command line's exports). Throws as above, after
// handing on the lines read so far.
void ReadLogRecords(const std::string& path,
                    const std::function<void(std::size_t line, LogRecord record)>& onRecord);

// A record belongs to the line with its number and text; others are of a log
// edited since, and ignored. The last of several that fit counts.
bool RecordFits(const RecordedAttempt& record, std::size_t line, const LogRecord& text);
// The same for a record's line number and text alone.
bool RecordFits(std::size_t recordLine, std::string_view lineText, std::size_t line,
                const LogRecord& text);

// Puts one student's attempts, given in load order, in the order they were
// taken: by the records' times when every attempt has one, else as loaded.
// Whether that order is known: timed, or all from one file (a log only grows).
template <typename Entry> // LogEntry or const LogEntry
bool OrderAttempts(std::vector<Entry*>& attempts) {
    const bool timed = std::all_of(attempts.begin(), attempts.end(), [](const LogEntry* e) {
        return e->details && e->details->EndUtc();
    });
    if (timed)
        std::stable_sort(attempts.begin(), attempts.end(),
                         [](const LogEntry* a, const LogEntry* b) {
                             return *a->details->EndUtc() < *b->details->EndUtc();
                         });
    return timed || std::all_of(attempts.begin(), attempts.end(), [&](const LogEntry* e) {
               return e->File() == attempts.front()->File();
           });
}

// What the view says of a line beside its fields: why it is marked (a line that
// doesn't split, an unknown outcome, an ambiguous split, a repeated attempt and
// whether its place among the others is known), or nothing.
// With `lineLength`, at most that many bytes of the line are in it.
std::string EntryNote(const LogEntry& entry, std::size_t lineLength = std::string::npos);
// Whether it says anything, without making the text.
bool HasNote(const LogEntry& entry);

struct LogSource {
    std::string path; // where to read it
    std::string file; // how to name it
};

struct LoadedLogs {
    std::vector<LogEntry> entries;   // every readable file's lines, in order, attempts counted
    std::vector<std::string> errors; // one message per file that could not be read
};

// The logs merged in the order of the sources and their lines, attempts counted.
// A file that can't be read is left out with its message; the others are still read.
LoadedLogs ReadLogs(const std::vector<LogSource>& sources);

// The same, read again and again as the logs change, for the window: a log that
// has only grown since the last reading (the same file, its bytes up to where
// that reading stopped unchanged: log_reading.h) is read on from there, and the
// entries of its lines before that point are kept; any other is read anew. The
// records beside each log are read whole every time, as a record may come after
// its line.
class LogReader {
public:
    // `previous` is what the last call returned, entries unchanged and in their
    // order; anything else (nothing, say) has every log read anew.
    LoadedLogs Read(const std::vector<LogSource>& sources, std::vector<LogEntry> previous);
    // Lets go of what only entries no longer held shared: for a caller that
    // still held the last reading's entries while reading.
    void Forget();

private:
    struct Place {
        LogSource source;
        LogReadPoint point;      // where its reading stopped
        std::size_t entries = 0; // how many of the returned entries are its own
    };
    std::vector<Place> places_;
    LineReadings readings_;
    RecordNames names_;
};

// Whether the log at `path` is not made yet: nothing is there by that name (no
// test taken on the account so far), which is no failure to read it.
bool LogNotMadeYet(const std::string& path);

// Numbers the attempts again over entries that were added to a load (results
// held on this machine: held_entries.h), as ReadLogs numbers them.
void RecountAttempts(std::vector<LogEntry>& entries);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/log_entries.h"

#include "results/held_entries.h"

#include "engine/log/log_reading.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/exception.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <unordered_map>

namespace {

// A line of nothing or of blanks alone (a hand edit, a copy's last break) is no
// test; the lines after it keep their numbers in the file.
bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == line.npos;
}

} // namespace

void ReadLogRecords(const std::string& path,
                    const std::function<void(std::size_t line, LogRecord record)>& onRecord) {
    bool grown = false;
    ReadLogLinesFrom(path, LogReadPoint(), grown, [&](std::size_t number, std::string_view line) {
        if (!IsBlank(line))
            onRecord(number, SplitLogLine(Cp1251ToUtf8(line)));
    });
}

bool RecordFits(std::size_t recordLine, std::string_view lineText, std::size_t line,
                const LogRecord& text) {
    return recordLine == line && lineText == text.text;
}

bool RecordFits(const RecordedAttempt& record, std::size_t line, const LogRecord& text) {
    return RecordFits(record.line, record.lineText, line, text);
}

std::shared_ptr<const LineReading> ReadingOf(LogRecord record) {
    auto reading = std::make_shared<LineReading>();
    // A line that doesn't split names nobody.
    if (record.form != LineForm::Unsplit)
        reading->identity = IdentityOf(record);
    reading->folded = FoldName(record.text);
    reading->record = std::move(record);
    return reading;
}

std::shared_ptr<const LineReading> LineReadings::Of(LogRecord record) {
    const auto known = byText_.find(record.text);
    if (known != byText_.end())
        return known->second;
    std::shared_ptr<const LineReading> reading = ReadingOf(std::move(record));
    byText_.emplace(reading->record.text, reading);
    return reading;
}

void LineReadings::Forget() {
    std::erase_if(byText_, [](const auto& known) { return known.second.use_count() == 1; });
}

namespace {

// The records of the file beside a log, as read before the entries are there
// to take them: the line each names, that line's text, and what the entry
// keeps. The texts are kept end to end in one string, not one allocation each.
struct PendingRecords {
    struct Record {
        std::size_t line = 0;
        std::size_t textAt = 0, textSize = 0; // in `texts`
        std::shared_ptr<const AttemptDetails> details;
    };
    std::vector<Record> records;
    std::string texts;
};

// The records of the file beside the log at `path`, in the file's order.
PendingRecords ReadPendingRecords(const std::string& path, RecordNames& names) {
    PendingRecords pending;
    AttemptRecordStream records(AttemptRecordPath(path));
    for (RecordedAttempt record; records.Next(record);) {
        pending.records.push_back({record.line, pending.texts.size(), record.lineText.size(),
                                   std::make_shared<const AttemptDetails>(record, names)});
        pending.texts += record.lineText;
    }
    return pending;
}

// Attaches the records to the entries of the log's lines, which are in the
// order of their numbers; the last record that fits a line is its own.
void AttachRecords(PendingRecords pending, std::vector<LogEntry>& entries) {
    // The records come in the order of their lines, as the test appends them:
    // the entry after the last one found is tried before a search.
    auto next = entries.begin();
    for (PendingRecords::Record& record : pending.records) {
        auto entry = next;
        if (entry == entries.end() || entry->line != record.line)
            entry =
                std::lower_bound(entries.begin(), entries.end(), record.line,
                                 [](const LogEntry& e, std::size_t line) { return e.line < line; });
        if (entry == entries.end())
            continue;
        next = entry + 1;
        if (RecordFits(record.line,
                       std::string_view(pending.texts).substr(record.textAt, record.textSize),
                       entry->line, entry->Record()))
            entry->details = std::move(record.details);
    }
}

// Reads the log of `source` on from `from` into its entries of the last reading
// (log_reading.h): they are kept up to that point when it has only grown, else
// replaced. Where the reading stopped; throws EFOpenError as ReadLogLines.
LogReadPoint ReadOn(const LogSource& source, const LogReadPoint& from,
                    std::vector<LogEntry>& entries, LineReadings& readings, RecordNames& names) {
    const auto name =
        entries.empty() ? std::make_shared<const std::string>(source.file) : entries[0].file;
    // The record file is read on a thread of its own while the log is read;
    // where no thread can be had, after it (deferred, at get()).
    std::future<PendingRecords> pending =
        std::async(std::launch::async | std::launch::deferred, ReadPendingRecords, source.path,
                   std::ref(names));
    std::vector<LogEntry> added;
    bool grown = false;
    const LogReadPoint point =
        ReadLogLinesFrom(source.path, from, grown, [&](std::size_t number, std::string_view line) {
            // A log read anew needs nothing of its last reading.
            if (!grown && !entries.empty()) {
                entries.clear();
                readings.Forget();
            }
            if (IsBlank(line))
                return;
            LogEntry& entry = added.emplace_back();
            entry.reading = readings.Of(SplitLogLine(Cp1251ToUtf8(line)));
            entry.file = name;
            entry.line = number;
        });
    // The lines after the point were read again.
    if (grown)
        std::erase_if(entries, [&from](const LogEntry& e) { return e.line > from.lines; });
    else
        entries.clear();
    entries.insert(entries.end(), std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    AttachRecords(pending.get(), entries);
    return point;
}

} // namespace

std::vector<LogEntry> ReadLogEntries(const std::string& path, const std::string& file) {
    std::vector<LogEntry> entries;
    LineReadings readings;
    RecordNames names;
    ReadOn({path, file}, LogReadPoint(), entries, readings, names);
    return entries;
}

std::string EntryNote(const LogEntry& entry, std::size_t lineLength) {
    const LogRecord& r = entry.Record();
    const std::string text = r.text.substr(0, lineLength);
    std::vector<std::string> notes;
    if (r.form == LineForm::Unsplit)
        notes.push_back("строка не разобрана: " + text);
    else if (r.outcome == Outcome::Other)
        notes.push_back("неизвестный итог: " + text);
    if (r.form == LineForm::Ambiguous)
        notes.push_back("деление неоднозначно: " + text);
    if (entry.attempts > 1 && entry.orderKnown)
        notes.push_back("попытка " + std::to_string(entry.attempt) + " из " +
                        std::to_string(entry.attempts));
    else if (entry.attempts > 1)
        notes.push_back("одна из " + std::to_string(entry.attempts) +
                        " попыток, порядок неизвестен");
    if (IsHeld(entry))
        notes.emplace_back(HeldNote);
    std::string joined;
    for (const std::string& note : notes)
        joined += (joined.empty() ? "" : "; ") + note;
    return joined;
}

bool HasNote(const LogEntry& entry) {
    const LogRecord& r = entry.Record();
    return r.form != LineForm::Split || r.outcome == Outcome::Other || entry.attempts > 1;
}

namespace {

// Numbers the attempts of each student over all the entries. Lines that name
// nobody stay 1 of 1.
void CountAttempts(std::vector<LogEntry>& entries) {
    std::map<std::string_view, std::vector<LogEntry*>> byStudent;
    // The lines of one text name one student: the key is looked up once a text.
    std::unordered_map<const LineReading*, std::vector<LogEntry*>*> ofReading;
    for (LogEntry& entry : entries) {
        auto [known, added] = ofReading.try_emplace(entry.reading.get(), nullptr);
        if (added && entry.IsStudent())
            known->second = &byStudent[entry.Identity().key];
        if (known->second != nullptr)
            known->second->push_back(&entry);
    }
    for (auto& [key, attempts] : byStudent) {
        const bool known = OrderAttempts(attempts);
        for (std::size_t i = 0; i < attempts.size(); ++i) {
            attempts[i]->attempt = static_cast<int>(i + 1);
            attempts[i]->attempts = static_cast<int>(attempts.size());
            attempts[i]->orderKnown = known;
        }
    }
}

} // namespace

LoadedLogs LogReader::Read(const std::vector<LogSource>& sources, std::vector<LogEntry> previous) {
    // The entries of the last reading, each log's apart, as they were handed out.
    std::map<std::pair<std::string, std::string>, std::pair<LogReadPoint, std::vector<LogEntry>>>
        held;
    std::size_t at = 0;
    for (const Place& place : places_) {
        if (previous.size() - at < place.entries)
            break;
        const auto first = previous.begin() + static_cast<std::ptrdiff_t>(at);
        held[{place.source.path, place.source.file}] = {
            place.point,
            std::vector<LogEntry>(
                std::make_move_iterator(first),
                std::make_move_iterator(first + static_cast<std::ptrdiff_t>(place.entries)))};
        at += place.entries;
    }
    if (at != previous.size())
        held.clear();
    previous = {};

    LoadedLogs logs;
    std::vector<Place> places;
    for (const LogSource& source : sources) {
        Place place{source, {}, 0};
        LogReadPoint from;
        std::vector<LogEntry> entries;
        if (const auto it = held.find({source.path, source.file}); it != held.end()) {
            from = it->second.first;
            entries = std::move(it->second.second);
            held.erase(it);
        }
        try {
            place.point = ReadOn(source, from, entries, readings_, names_);
        } catch (const Exception& e) {
            logs.errors.emplace_back(e.what());
            entries.clear();
            place.point = {};
        }
        place.entries = entries.size();
        places.push_back(std::move(place));
        logs.entries.insert(logs.entries.end(), std::make_move_iterator(entries.begin()),
                            std::make_move_iterator(entries.end()));
    }
    places_ = std::move(places);
    Forget();
    CountAttempts(logs.entries);
    return logs;
}

void LogReader::Forget() {
    readings_.Forget();
    names_.Forget();
}

LoadedLogs ReadLogs(const std::vector<LogSource>& sources) {
    return LogReader().Read(sources, {});
}

bool LogNotMadeYet(const std::string& path) {
    // The path is UTF-8: taken as char8_t, so that Windows reads it as such and
    // not in the ANSI code page.
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    std::error_code error;
    return std::filesystem::status(name, error).type() == std::filesystem::file_type::not_found &&
           error == std::errc::no_such_file_or_directory;
}

void RecountAttempts(std::vector<LogEntry>& entries) {
    CountAttempts(entries);
}

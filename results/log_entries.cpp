// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/log_entries.h"

#include "engine/log/log_reading.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/exception.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_map>

void ReadLogRecords(const std::string& path,
                    const std::function<void(std::size_t line, LogRecord record)>& onRecord) {
    std::size_t number = 0;
    ReadLogLines(path, [&](std::string_view line) {
        ++number;
        // A line of nothing or of blanks alone (a hand edit, a copy's last break) is
        // no test; the lines after it keep their numbers in the file.
        if (line.find_first_not_of(" \t") == line.npos)
            return;
        onRecord(number, SplitLogLine(Cp1251ToUtf8(line)));
    });
}

bool RecordFits(const RecordedAttempt& record, std::size_t line, const LogRecord& text) {
    return record.line == line && record.lineText == text.text;
}

std::shared_ptr<const LineReading> ReadingOf(LogRecord record) {
    auto reading = std::make_shared<LineReading>();
    reading->identity = IdentityOf(record);
    reading->folded = FoldName(record.text);
    reading->record = std::move(record);
    return reading;
}

namespace {

// The readings of one load by their text, so that lines of one text share one.
class Readings {
public:
    std::shared_ptr<const LineReading> Of(LogRecord record) {
        const auto known = byText_.find(record.text);
        if (known != byText_.end())
            return known->second;
        std::shared_ptr<const LineReading> reading = ReadingOf(std::move(record));
        byText_.emplace(reading->record.text, reading);
        return reading;
    }

private:
    // Keyed by the reading's own text, which lives as long as the reading.
    std::unordered_map<std::string_view, std::shared_ptr<const LineReading>> byText_;
};

std::vector<LogEntry> ReadEntries(const std::string& path, const std::string& file,
                                  Readings& readings) {
    std::vector<LogEntry> entries;
    const auto name = std::make_shared<const std::string>(file);
    ReadLogRecords(path, [&](std::size_t line, LogRecord record) {
        LogEntry& entry = entries.emplace_back();
        entry.reading = readings.Of(std::move(record));
        entry.file = name;
        entry.line = line;
    });
    for (RecordedAttempt& record : ReadAttemptRecords(AttemptRecordPath(path))) {
        const auto entry =
            std::lower_bound(entries.begin(), entries.end(), record.line,
                             [](const LogEntry& e, std::size_t line) { return e.line < line; });
        if (entry != entries.end() && RecordFits(record, entry->line, entry->Record()))
            entry->details = std::make_shared<const RecordedAttempt>(std::move(record));
    }
    return entries;
}

} // namespace

std::vector<LogEntry> ReadLogEntries(const std::string& path, const std::string& file) {
    Readings readings;
    return ReadEntries(path, file, readings);
}

std::string EntryNote(const LogEntry& entry) {
    const LogRecord& r = entry.Record();
    std::vector<std::string> notes;
    if (r.form == LineForm::Unsplit)
        notes.push_back("строка не разобрана: " + r.text);
    else if (r.outcome == Outcome::Other)
        notes.push_back("неизвестный итог: " + r.text);
    if (r.form == LineForm::Ambiguous)
        notes.push_back("деление неоднозначно: " + r.text);
    if (entry.attempts > 1 && entry.orderKnown)
        notes.push_back("попытка " + std::to_string(entry.attempt) + " из " +
                        std::to_string(entry.attempts));
    else if (entry.attempts > 1)
        notes.push_back("одна из " + std::to_string(entry.attempts) +
                        " попыток, порядок неизвестен");
    std::string joined;
    for (const std::string& note : notes)
        joined += (joined.empty() ? "" : "; ") + note;
    return joined;
}

namespace {

// Numbers the attempts of each student over all the entries. Lines that name
// nobody stay 1 of 1.
void CountAttempts(std::vector<LogEntry>& entries) {
    std::map<std::string_view, std::vector<LogEntry*>> byStudent;
    for (LogEntry& entry : entries)
        if (entry.IsStudent())
            byStudent[entry.Identity().key].push_back(&entry);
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

LoadedLogs ReadLogs(const std::vector<LogSource>& sources) {
    LoadedLogs logs;
    Readings readings;
    for (const LogSource& source : sources) {
        try {
            std::vector<LogEntry> entries = ReadEntries(source.path, source.file, readings);
            logs.entries.insert(logs.entries.end(), std::make_move_iterator(entries.begin()),
                                std::make_move_iterator(entries.end()));
        } catch (const Exception& e) {
            logs.errors.emplace_back(e.what());
        }
    }
    CountAttempts(logs.entries);
    return logs;
}

bool LogNotMadeYet(const std::string& path) {
    std::error_code error;
    return std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found &&
           error == std::errc::no_such_file_or_directory;
}

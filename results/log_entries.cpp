// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/log_entries.h"

#include "engine/log/log_reading.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/exception.h"

#include <algorithm>
#include <filesystem>
#include <map>

std::vector<LogEntry> ReadLogEntries(const std::string& path, const std::string& file) {
    std::vector<LogEntry> entries;
    std::size_t number = 0;
    ReadLogLines(path, [&](std::string_view line) {
        ++number;
        // A line of nothing or of blanks alone (a hand edit, a copy's last break) is
        // no test; the lines after it keep their numbers in the file.
        if (line.find_first_not_of(" \t") == line.npos)
            return;
        LogEntry entry;
        entry.record = SplitLogLine(Cp1251ToUtf8(line));
        entry.identity = IdentityOf(entry.record);
        entry.folded = FoldName(entry.record.text);
        entry.file = file;
        entry.line = number;
        entries.push_back(std::move(entry));
    });
    // A record belongs to the line with its number and text; others are of a log
    // edited since, and ignored.
    for (RecordedAttempt& record : ReadAttemptRecords(AttemptRecordPath(path))) {
        const auto entry =
            std::lower_bound(entries.begin(), entries.end(), record.line,
                             [](const LogEntry& e, std::size_t line) { return e.line < line; });
        if (entry != entries.end() && entry->line == record.line &&
            entry->record.text == record.lineText)
            entry->details = std::move(record);
    }
    return entries;
}

std::string EntryNote(const LogEntry& entry) {
    const LogRecord& r = entry.record;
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
            byStudent[entry.identity.key].push_back(&entry);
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
    for (const LogSource& source : sources) {
        try {
            std::vector<LogEntry> entries = ReadLogEntries(source.path, source.file);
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
    // The path is UTF-8: taken as char8_t, so that Windows reads it as such and
    // not in the ANSI code page.
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    std::error_code error;
    return std::filesystem::status(name, error).type() == std::filesystem::file_type::not_found &&
           error == std::errc::no_such_file_or_directory;
}

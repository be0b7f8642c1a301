// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/log_entries.h"

#include "engine/log/log_reading.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/exception.h"

#include <map>
#include <tuple>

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
        entry.file = file;
        entry.line = number;
        entries.push_back(std::move(entry));
    });
    return entries;
}

namespace {

// Numbers the attempts of each student over all the entries, in their order. Lines
// without a class are nobody's attempt and stay 1 of 1.
void CountAttempts(std::vector<LogEntry>& entries) {
    using Student = std::tuple<const std::string&, const std::string&, const std::string&>;
    std::map<Student, int> seen;
    for (LogEntry& entry : entries) {
        const LogRecord& r = entry.record;
        if (r.form != LineForm::Unsplit)
            entry.attempt = ++seen[Student(r.klass, r.surname, r.name)];
    }
    for (LogEntry& entry : entries) {
        const LogRecord& r = entry.record;
        if (r.form != LineForm::Unsplit)
            entry.attempts = seen[Student(r.klass, r.surname, r.name)];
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

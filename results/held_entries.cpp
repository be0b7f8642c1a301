// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/held_entries.h"

#include "engine/log/attempt_record.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether the view's log and the log a result was held for are one file: the
// same path once made absolute, or one file by another path where both can be
// looked at.
bool SameLog(const std::string& shown, const std::string& heldFor) {
    std::error_code error;
    const fs::path a = fs::absolute(shown, error).lexically_normal();
    const fs::path b = fs::absolute(heldFor, error).lexically_normal();
    if (a == b)
        return true;
    return fs::equivalent(a, b, error) && !error;
}

// The attempt's details as the record beside the log will say them once the
// line is delivered: the engine's own row, read by the view's own reader.
std::shared_ptr<const AttemptDetails> DetailsOf(const HeldResult& held) {
    if (!held.Record)
        return nullptr;
    // The row needs a line number to read; the held line has none yet.
    AttemptRecord record = *held.Record;
    record.LineNumber = 1;
    std::vector<RecordedAttempt> rows =
        ParseAttemptRecords(std::string(AttemptRecordHeader()) + AttemptRecordRow(record));
    if (rows.empty())
        return nullptr;
    RecordNames names;
    return std::make_shared<const AttemptDetails>(rows.front(), names);
}

// One attempt: the same line, ended and begun at the same moments.
bool SameAttempt(const LogEntry& line, const LogEntry& held) {
    return line.Record().text == held.Record().text && line.details && held.details &&
           line.details->EndUtc() && line.details->EndUtc() == held.details->EndUtc() &&
           line.details->StartUtc() == held.details->StartUtc();
}

} // namespace

void AddHeldEntries(LoadedLogs& logs, const std::vector<HeldResult>& held,
                    const std::vector<LogSource>& sources) {
    const std::size_t read = logs.entries.size();
    for (const HeldResult& result : held) {
        const auto source = std::find_if(sources.begin(), sources.end(), [&](const LogSource& s) {
            return SameLog(s.path, result.LogPath);
        });
        if (source == sources.end())
            continue;
        LogEntry entry;
        entry.reading = ReadingOf(SplitLogLine(result.LineText));
        entry.file = std::make_shared<const std::string>(source->file);
        entry.details = DetailsOf(result);
        const auto first = logs.entries.begin();
        const auto last = first + static_cast<std::ptrdiff_t>(read);
        if (std::none_of(first, last, [&](const LogEntry& line) {
                return line.File() == entry.File() && SameAttempt(line, entry);
            }))
            logs.entries.push_back(std::move(entry));
    }
    RecountAttempts(logs.entries);
}

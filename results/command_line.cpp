// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/command_line.h"

#include "results/csv_export.h"
#include "results/journal_csv.h"

#include <iterator>

namespace {

CommandLine Only(CommandLine::Mode mode) {
    CommandLine line;
    line.mode = mode;
    return line;
}

CommandLine Failure(std::string error, bool toolkitMayTake = false) {
    CommandLine line = Only(CommandLine::Error);
    line.error = std::move(error);
    line.toolkitMayTake = toolkitMayTake;
    return line;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::string unknown;
    bool options = true;
    bool attemptGiven = false;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        const std::string& argument = *it;
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            return Only(CommandLine::Help);
        } else if (options && argument == "--version") {
            return Only(CommandLine::Version);
        } else if (options && argument == "--csv") {
            line.mode = CommandLine::Csv;
        } else if (options && argument == "--journal") {
            line.mode = CommandLine::Journal;
        } else if (options && argument == "--attempt") {
            const auto counted =
                std::next(it) == arguments.end() ? std::nullopt : CountedAttemptFromText(*++it);
            if (!counted)
                return Failure("--attempt takes best, first or last");
            line.counted = *counted;
            attemptGiven = true;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            if (unknown.empty())
                unknown = argument;
        } else {
            line.files.push_back(argument);
        }
    }
    if (!unknown.empty()) {
        const bool toolkit = line.mode == CommandLine::Window && !unknown.starts_with("--");
        return Failure("unknown option " + unknown, toolkit);
    }
    if (line.mode == CommandLine::Csv && line.files.empty())
        return Failure("--csv needs at least one log file");
    if (line.mode == CommandLine::Journal && line.files.empty())
        return Failure("--journal needs at least one log file");
    if (attemptGiven && line.mode != CommandLine::Journal)
        return Failure("--attempt goes with --journal");
    return line;
}

std::string UsageText() {
    return "Usage: fiztest-results [FILE...]\n"
           "       fiztest-results --csv FILE...\n"
           "       fiztest-results --journal [--attempt best|first|last] FILE...\n"
           "Shows the result logs of fiztest: the FILEs, or the log of this account\n"
           "when none is given.\n"
           "\n"
           "  --csv      write the logs as one CSV table (UTF-8, ';') to standard output\n"
           "  --journal  write the journal, one row per student with the mark, as CSV\n"
           "  --attempt  which finished attempt counts: the best (the default), the\n"
           "             first or the last\n"
           "  --help     show this text\n"
           "  --version  show the version\n";
}

namespace {

LoadedLogs ReadNamedLogs(const std::vector<std::string>& files, std::FILE* err) {
    std::vector<LogSource> sources;
    for (const std::string& file : files)
        sources.push_back({file, file});
    LoadedLogs logs = ReadLogs(sources);
    for (const std::string& error : logs.errors)
        std::fprintf(err, "fiztest-results: %s\n", error.c_str());
    return logs;
}

int Write(const std::string& bytes, const LoadedLogs& logs, std::FILE* out, std::FILE* err) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
        std::fprintf(err, "fiztest-results: cannot write the CSV to standard output\n");
        return 1;
    }
    return logs.errors.empty() ? 0 : 1;
}

} // namespace

int WriteCsvOfLogs(const std::vector<std::string>& files, std::FILE* out, std::FILE* err) {
    const LoadedLogs logs = ReadNamedLogs(files, err);
    std::string bytes = CsvStart();
    for (const LogEntry& entry : logs.entries)
        bytes += CsvRow(entry);
    return Write(bytes, logs, out, err);
}

int WriteJournalOfLogs(const std::vector<std::string>& files, CountedAttempt counted,
                       std::FILE* out, std::FILE* err) {
    const LoadedLogs logs = ReadNamedLogs(files, err);
    std::vector<const LogEntry*> entries;
    for (const LogEntry& entry : logs.entries)
        entries.push_back(&entry);
    const Journal journal = BuildJournal(entries, counted, MarkScale());
    return Write(JournalCsv(AllRows(journal)), logs, out, err);
}

std::optional<int> RunWithoutWindow(const CommandLine& line, std::string_view version,
                                    bool toolkitFollows, std::FILE* out, std::FILE* err) {
    switch (line.mode) {
    case CommandLine::Csv:
        return WriteCsvOfLogs(line.files, out, err);
    case CommandLine::Journal:
        return WriteJournalOfLogs(line.files, line.counted, out, err);
    case CommandLine::Help:
        std::fputs(UsageText().c_str(), out);
        return 0;
    case CommandLine::Version:
        std::fprintf(out, "fiztest-results %.*s\n", static_cast<int>(version.size()),
                     version.data());
        return 0;
    case CommandLine::Error:
        if (toolkitFollows && line.toolkitMayTake)
            return std::nullopt;
        std::fprintf(err, "fiztest-results: %s\n", line.error.c_str());
        return 1;
    case CommandLine::Window:
        break;
    }
    return std::nullopt;
}

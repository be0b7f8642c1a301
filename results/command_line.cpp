// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/command_line.h"

#include "results/csv_export.h"

// Sorts the arguments into options and files in one pass, then judges the combination;
// WriteCsvOfLogs does the work of the CSV form. Help and version return at once, so they win even
// over an unknown option before them. An unknown option is only remembered during the pass,
// because a --csv after it still changes whether the toolkit may take it.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::string unknown;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            // From here on every argument is a file, even one named "--csv" or a second "--".
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            return {CommandLine::Help, {}, {}};
        } else if (options && argument == "--version") {
            return {CommandLine::Version, {}, {}};
        } else if (options && argument == "--csv") {
            // A lone "-" is too short to be an option and counts as a file.
            line.mode = CommandLine::Csv;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            if (unknown.empty())
                unknown = argument;
        } else {
            line.files.push_back(argument);
        }
    }
    if (!unknown.empty()) {
        // Only a single-dash option in window mode is left to the toolkit: "-platform" alone is,
        // "--csv -platform" and "--platform" are not.
        const bool toolkit = line.mode == CommandLine::Window && !unknown.starts_with("--");
        return {CommandLine::Error, {}, "unknown option " + unknown, toolkit};
    }
    if (line.mode == CommandLine::Csv && line.files.empty())
        return {CommandLine::Error, {}, "--csv needs at least one log file"};
    return line;
}

std::string UsageText() {
    return "Usage: fiztest-results [FILE...]\n"
           "       fiztest-results --csv FILE...\n"
           "Shows the result logs of fiztest: the FILEs, or the log of this account\n"
           "when none is given.\n"
           "\n"
           "  --csv      write the logs as one CSV table (UTF-8, ';') to standard output\n"
           "  --help     show this text\n"
           "  --version  show the version\n";
}

int WriteCsvOfLogs(const std::vector<std::string>& files, std::FILE* out, std::FILE* err) {
    std::vector<LogSource> sources;
    for (const std::string& file : files)
        sources.push_back({file, file});
    const LoadedLogs logs = ReadLogs(sources);
    for (const std::string& error : logs.errors)
        std::fprintf(err, "fiztest-results: %s\n", error.c_str());

    std::string bytes = CsvStart();
    for (const LogEntry& entry : logs.entries)
        bytes += CsvRow(entry);
    // Buffered bytes may fail only when flushed, on a full disk for example, so the flush is
    // checked before success is reported.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
        std::fprintf(err, "fiztest-results: cannot write the CSV to standard output\n");
        return 1;
    }
    return logs.errors.empty() ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: the log files to open in the window, or the
// administrator's forms --csv FILE..., --journal [--attempt WHICH] FILE...,
// --help and --version, which need no display. It is read once before Qt
// starts, where an option it doesn't know may still be one of Qt's own
// (-platform and the like: toolkitMayTake), and again on what Qt leaves.
#pragma once

#include "results/journal.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    enum Mode { Window, Csv, Journal, Help, Version, Error } mode = Window;
    std::vector<std::string> files;                // as given
    CountedAttempt counted = CountedAttempt::Best; // for Journal
    std::string error;                             // for Error
    // The error is an unknown option that the toolkit may still take (such as
    // -platform), so it stands only once the toolkit has had its options.
    bool toolkitMayTake = false;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text for --help.
std::string UsageText();

// Writes the CSV of the logs, merged in the order of the files and their lines,
// to `out` as they are read, so that a log of any size takes little memory. A
// file that can't be read is named on `err` and left out (the lines it gave
// before a failure in mid-read stay written); the others are still written.
// Returns the exit code: 0, or 1 when a file was left out.
int WriteCsvOfLogs(const std::vector<std::string>& files, std::FILE* out, std::FILE* err);

// Writes the journal of the logs (one row per student, the mark by the default
// scale, journal_csv.h) to `out`, with the same reading and exit code, keeping
// per student only what the row needs (journal_tally.h).
int WriteJournalOfLogs(const std::vector<std::string>& files, CountedAttempt counted,
                       std::FILE* out, std::FILE* err);

// Carries out a command line that needs no window: --csv and --journal as
// above, --help, --version ("fiztest-results <version>"), and a wrong command
// line said on `err` as "fiztest-results: <error>", unless a toolkit follows
// (`toolkitFollows`) and may still take the option. Returns the exit code, or
// nothing when the window is to open.
std::optional<int> RunWithoutWindow(const CommandLine& line, std::string_view version,
                                    bool toolkitFollows, std::FILE* out, std::FILE* err);

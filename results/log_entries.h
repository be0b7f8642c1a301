// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of one or more result logs as the teacher's view holds them: each
// line split into its fields, with the file it came from, its line number, and
// which attempt of the same student it is across every file loaded. Reading goes
// through the engine's reading rules; showing and exporting are left to others.
#pragma once

#include "results/log_record.h"

#include <cstddef>
#include <string>
#include <vector>

struct LogEntry {
    LogRecord record;
    std::string file;     // as the user named it: a command-line argument or a chosen path
    std::size_t line = 0; // from 1
    int attempt = 1;      // the same surname, first name and class, in load order
    int attempts = 1;
};

// Every line of the log at `path` that holds more than blanks, decoded from
// Windows-1251 and split, with `file` as its name. Throws EFOpenError when the
// file can't be read.
std::vector<LogEntry> ReadLogEntries(const std::string& path, const std::string& file);

struct LogSource {
    std::string path; // where to read it
    std::string file; // how to name it
};

struct LoadedLogs {
    std::vector<LogEntry> entries;   // every readable file's lines, in order, attempts counted
    std::vector<std::string> errors; // one message per file that could not be read
};

// The logs merged in the order of the sources and their lines. A file that can't
// be read is left out with its message; the others are still read.
LoadedLogs ReadLogs(const std::vector<LogSource>& sources);

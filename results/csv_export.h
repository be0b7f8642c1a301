// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV form of log entries, for spreadsheet programs: UTF-8 with a byte-order
// mark (so that they pick the right character set by themselves), CR LF line ends,
// ";" between fields, and a field that holds ";" or '"' quoted, with '"' doubled.
// Plain text building; where it is written is left to the caller.
#pragma once

#include "results/log_entries.h"

#include <string>

// The byte-order mark and the header line.
std::string CsvStart();

// One entry: class, surname, first name, correct answers, finished ("да"/"нет"),
// file, line number and the whole line.
std::string CsvRow(const LogEntry& entry);

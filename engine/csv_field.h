// SPDX-License-Identifier: GPL-3.0-or-later
// One field of a CSV row as a spreadsheet opens it: RFC 4180 quoting for a
// field that holds ";", a quote, a comma (which spreadsheets offer as a
// separator), CR or LF, and a "'" before a field that a spreadsheet would take
// for a formula. A reader removes one leading "'" when the character after it
// is one of those that start a formula. Which fields make a row, the separators
// between them and the row's end are left to the caller (the attempt record,
// engine/log/attempt_record.h, and the teacher's exports, results/csv_export.h).
#pragma once

#include <string>
#include <string_view>

// Appends the field to `row`, guarded and quoted as above.
void PutCsvField(std::string& row, std::string_view field);

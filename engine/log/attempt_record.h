// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the attempt record, the file beside the result log that gains one
// row for every line the log gains: which line it is, when the attempt began and
// ended, on which machine and account, who registered, and the option chosen
// for each task. The file is what a spreadsheet opens as it is and what the
// teacher's journal reads: UTF-8 with a byte-order mark, ";" between fields, CR
// LF after every row, each field quoted and guarded by csv_field.h. Writing the
// rows into the file is left to attempt_file.h.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What one row says.
struct AttemptRecord {
    std::int64_t LineNumber = 0; // of the line in the log, from 1, by its reading rules
    std::string LineText;        // UTF-8, without its break
    // When the registration was accepted (none for a close before it) and when
    // the line was written.
    std::optional<std::chrono::system_clock::time_point> Started;
    std::chrono::system_clock::time_point Ended;
    std::string Computer;
    std::string Account;
    std::string SecondName;
    std::string Name;
    std::string Klass;
    std::string Result; // "0" to "7", or "test fail"
    // The option chosen for tasks 1 to 7; any value outside 1 to 4 is none.
    std::array<std::int32_t, 7> Chosen{};
};

// The file's first bytes: the byte-order mark and the header row with its CR LF.
// A file that starts otherwise is not a record of ours.
std::string_view AttemptRecordHeader();

// The row of one record, with its CR LF. "Верно N" compares the option with
// the task script's correct one.
std::string AttemptRecordRow(const AttemptRecord& record);

// A moment as the record shows it: ISO 8601 local time with seconds and the
// offset from UTC, "2027-01-02T09:41:07+03:00".
std::string RecordTime(std::chrono::system_clock::time_point moment);

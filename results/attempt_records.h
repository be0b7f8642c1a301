// SPDX-License-Identifier: GPL-3.0-or-later
// The attempt records the test program keeps beside its log (attempts.csv: UTF-8
// with a byte-order mark, ";" between fields, RFC 4180 quoting, a leading "'"
// guarding a field a spreadsheet would take as a formula): when each attempt
// began and ended, on which machine, and the option chosen for every task. A
// record belongs to the log line with its line number and text; records that
// match no line (a log edited by hand since) are ignored by the caller. Plain
// C++; the file is read whole, and a file that is missing or not a record file
// simply gives no records.
#pragma once

#include "results/csv_reading.h"

#include "platform/sysutils/unique_fd.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

struct RecordedAttempt {
    std::size_t line = 0; // Строка: the log line's number, from 1
    std::string lineText; // Текст строки
    std::string start;    // Начало as written (ISO 8601 with offset), may be empty
    std::string end;      // Конец
    std::optional<std::int64_t> endUtc; // Конец in seconds since 1970 UTC, when it reads
    std::optional<long> seconds;        // Секунд
    std::string host;
    std::string account;
    // The option chosen for each task, 1 to 4, or 0 for none; and whether it was right.
    std::array<int, 7> chosen{};
    std::array<bool, 7> right{};
};

// The records in a record file's bytes. A file without the agreed header gives
// none; a row that doesn't read (no line number) is skipped.
std::vector<RecordedAttempt> ParseAttemptRecords(std::string_view bytes);

// The records in the file at `path`; none when it is missing or unreadable.
std::vector<RecordedAttempt> ReadAttemptRecords(const std::string& path);

// The same one at a time, as the file is read in pieces, for a reader that
// keeps few of them: a record file grows with its log.
class AttemptRecordStream {
public:
    explicit AttemptRecordStream(const std::string& path);
    AttemptRecordStream(const AttemptRecordStream&) = delete;
    AttemptRecordStream& operator=(const AttemptRecordStream&) = delete;

    // The next record in the file's order, or nothing at its end.
    std::optional<RecordedAttempt> Next();
    // The same into `record`, whose strings' storage is used again: false at the end.
    bool Next(RecordedAttempt& record);

private:
    bool ReadPiece(std::string& into);
    void Feed(std::string_view bytes); // empty: the end of the file

    UniqueFd fd_;
    off_t read_ = 0; // how far the file is read
    CsvRowReader rows_{';'};
    bool header_ = true;
    // The records of the last piece read: slots_[next_] up to slots_[ready_].
    std::vector<RecordedAttempt> slots_;
    std::size_t next_ = 0, ready_ = 0;
    std::string piece_;
};

// Where the records of the log at `logPath` are kept: attempts.csv beside it.
std::string AttemptRecordPath(const std::string& logPath);

// "2027-01-02T09:41:07+03:00" (or with "Z") in seconds since 1970 UTC.
std::optional<std::int64_t> ParseIsoTime(std::string_view text);

// SPDX-License-Identifier: GPL-3.0-or-later
// Adding a row to the attempt record (attempt_record.h) in the result log's
// directory once its line is on the disk: the record locked inside the log's
// locked section, so that the rows go in the order of their lines, and the row
// written once the log is let go, or still under its lock (held results). The
// record follows the log's rules for the file itself: opened through trusted
// links only, never through a pipe, a directory or a file with another name
// linked to it; made the group's where the directory is shared; locked with a
// record lock of its own, always after the log's; a row added at the end by one
// write, never by a rename, and not flushed on its own (a power cut may cost the
// rows of the last half-minute, never a line). A row that a crash cut short (the
// file not ending in a line break: no field of a row holds one) is cut off
// before the next row goes in. The record never costs the log its line and never
// stops the student: whatever keeps a row out (a full disk, no rights, something
// else under its name, a file that is not a record of ours) is said once on
// standard error and left alone. What the record says is left to the caller
// (result_log.cpp).
#pragma once

#include "platform/sysutils/unique_fd.h"

#include <chrono>

class LockedLog;
struct AttemptRecord;

// How long the record's lock is waited for: every copy of the program takes it
// while holding the log's and keeps it for one row's reads and write, so only a
// reader (the teacher's journal) or a copy that hangs keeps it longer.
constexpr std::chrono::milliseconds AttemptRecordLockWait{10'000};

// Whether the record is kept: false where the administrator has set
// FIZTEST_NO_ATTEMPT_RECORD to anything not empty; only res.txt is then written.
bool AttemptRecordKept();

// The record beside the log locked by `log`, opened (made with its header
// where there is none) and locked, for the row of the line just added; or
// refused, which has been said on standard error.
struct PendingAttemptRow {
    UniqueFd file;
    bool refused = true;
};
PendingAttemptRow LockAttemptRecord(const LockedLog& log) noexcept;

// Adds the row of `record` through `pending`, and closes the record. `log` may
// have been let go since (LockedLog::LetGo): on a share the row's reads, write,
// unlock and close are round trips that the next holder of the log need not
// wait for, and the record's own lock, taken under the log's, keeps the rows in
// the order of their lines. A lock that turns out not to be held is taken
// anew. Never throws; a failure goes to standard error, once in a process.
void AddAttemptRow(const LockedLog& log, PendingAttemptRow pending,
                   const AttemptRecord& record) noexcept;

// Both, under the log's lock.
void AddAttemptRecord(const LockedLog& log, const AttemptRecord& record) noexcept;

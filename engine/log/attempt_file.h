// SPDX-License-Identifier: GPL-3.0-or-later
// Adding a row to the attempt record (attempt_record.h) in the result log's
// directory, inside the log's locked section once its line is on the disk. The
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
// while holding the log's, so only a reader (the teacher's journal) or a copy
// that hangs keeps it.
constexpr std::chrono::milliseconds AttemptRecordLockWait{10'000};

// Whether the record is kept: false where the administrator has set
// FIZTEST_NO_ATTEMPT_RECORD to anything not empty; only res.txt is then written.
bool AttemptRecordKept();

// Adds the row of `record` to the record file beside the log locked by `log`,
// making the file with its header where there is none. Returns the record's
// file, still locked, for the caller to close once it has let the log go (on a
// share its unlock and close are round trips that the next holder of the log
// need not wait for; the record's own lock still keeps the rows in order), or
// none when no row went in. Never throws; a failure goes to standard error,
// once in a process.
UniqueFd AddAttemptRecord(const LockedLog& log, const AttemptRecord& record) noexcept;

// SPDX-License-Identifier: GPL-3.0-or-later
// What the readers of the result log and its append agree on beside the reading
// rules (log_line_stream.h): how long to wait for the lock, the size of the
// pieces in which the file is read and written, and the name of the copy that a
// rewrite in place keeps beside the log. Reading (log_reading.h) and changing
// the log (log_rewrite.h) are left to their units.
#pragma once

#include "platform/sysutils/unique_fd.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include <sys/stat.h>

// How long a reader or an append waits for another copy to let go of the log. An
// append takes milliseconds, but a classroom of copies finishing at once over a
// network share queues up; only a lock held this long belongs to a copy that hangs.
constexpr std::chrono::milliseconds LogLockWait{60'000};

// The size of the pieces in which the log is read, checked and written.
constexpr std::size_t LogPieceSize = 1 << 20;

// The name, beside the log named `logName`, of a complete copy of its new
// contents that a rewrite in place keeps while it runs. Where one is found under
// the lock, that rewrite was cut short, and the copy, not the log, holds the
// lines. The name carries the log's file number (st_ino, the same on every
// machine that shares the file), so that a copy is never taken for a log that
// has since been replaced.
std::string RewriteCopyName(std::string_view logName, unsigned long long fileNumber);

// Whether `name` is a copy's name for a log named `logName`, for any file number.
bool IsRewriteCopyName(std::string_view logName, std::string_view name);

// Opens the complete copy that a rewrite cut short left beside the log whose
// status is `log`, at `copyPath` relative to the directory `directory`: a
// regular file, not empty and no shorter than the log, since a rewrite only
// makes the log longer and an emptied copy has been applied. Anything else of
// that name (an applied copy, an older file's, a pipe, a link or a directory
// someone put there) stands for nothing: the result is then -1, and *stale,
// when given, tells whether such a thing is there to be removed. The open never
// waits on a pipe.
UniqueFd OpenCompleteCopy(int directory, const std::string& copyPath, const struct stat& log,
                          bool* stale = nullptr);

// SPDX-License-Identifier: GPL-3.0-or-later
// What the readers of the result log and its append agree on beside the reading
// rules (log_line_stream.h) and the rewrite's copy (rewrite_copy.h): how long to
// wait for the lock, and the size of the pieces in which the file is read and
// written. Reading (log_reading.h) and changing the log (log_rewrite.h) are left
// to their units.
#pragma once

#include <chrono>
#include <cstddef>

// How long a reader or an append waits for another copy to let go of the log. An
// append takes milliseconds, but a classroom of copies finishing at once over a
// network share queues up; only a lock held this long belongs to a copy that hangs.
constexpr std::chrono::milliseconds LogLockWait{60'000};

// The size of the pieces in which the log is read, checked and written.
constexpr std::size_t LogPieceSize = 1 << 20;

// SPDX-License-Identifier: GPL-3.0-or-later
// Adding a line to the result log under its lock (locked_log.h) so that no
// earlier line is ever lost: a log in written form gains it at its end; any
// other log is rewritten in place, after the old bytes and the line have been
// flushed to a copy beside it (rewrite_copy.h) from which the next append
// finishes a rewrite that a crash cut short. The log is never replaced by a
// rename, which network file systems don't make coherent between machines, and
// every byte goes through the one writer (log_writer.h) in pieces of bounded
// size. The protocol's paths, and what each leaves after a crash, are tabled at
// the top of log_rewrite.cpp. Which line to add is left to the caller
// (result_log.h).
#pragma once

#include "engine/log/locked_log.h"

#include <cstdint>
#include <string_view>

// Finishes a rewrite that a crash cut short, from its copy, and removes what
// dead rewrites left behind, so that the log holds the lines its last append
// wrote; true when a copy was applied. Throws as AddLine does.
bool FinishInterruptedRewrite(const LockedLog& log);

// Adds the line (in the log's code page, without its break) to the log, first
// finishing a rewrite that a crash cut short and removing what dead rewrites
// left behind. Throws EWriteError when writing or flushing fails, EFCreateError
// when the copy can't be made, EFOpenError when the log can't be read,
// ELockNotHeld when its first read or write is refused so (an interrupted
// rewrite's copy then stays). Until the copy is complete a failure leaves the
// log as it was; after that the line is in. Returns the line's number in the
// log (from 1, as the reading rules count lines). `linesBefore`, where given,
// gets the log's count of lines before this one as soon as it is known, before
// anything is written: after a failure it tells whether the line went in after
// all (a write the server took though its answer was lost).
std::int64_t AddLine(const LockedLog& log, std::string_view line,
                     std::int64_t* linesBefore = nullptr);

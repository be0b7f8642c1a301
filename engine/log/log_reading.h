// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a result log for those who show it: the lines of a log file as the
// program's own append reads them, taken under the same kind of lock, so that a
// log on a network share is read as its last writer left it. The lines are the
// log's raw Windows-1251 bytes; decoding and showing them is left to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

// Reads the whole file at `path` under a shared record lock, waiting for an
// append in progress to finish, and calls onLine for each line by the log's
// reading rules (log_line_stream.h): the lines of the log, or, where a rewrite
// was cut short, of the new contents its copy proves it was writing
// (rewrite_copy.h). The file is closed before the function returns.
// Throws EFOpenError naming the path when the file can't be opened, locked or
// read, is not a regular file or has more than one link.
void ReadLogLines(const std::string& path,
                  const std::function<void(std::string_view line)>& onLine);

// Where a reading of a log stopped, so that the next can go on from there when
// the log has only grown: the file, the end of its last line that an LF ended
// (past it a new line begins, whatever follows), the lines before that end, and
// a checksum of the bytes before it. The lines after it (one without a break,
// or ended by a lone CR) are read again next time. An offset of 0: from the start.
struct LogReadPoint {
    dev_t device = 0;
    ino_t inode = 0;
    off_t offset = 0;
    std::size_t lines = 0;
    std::uint64_t checksum = 0;
};

// As ReadLogLines, going on from `from` when the file at `path` is the same
// file, at least as long, and its bytes before from.offset still have their
// checksum: then `grown` is true and only the lines from there are handed on,
// numbered on from from.lines. Otherwise every line is, numbered from 1. Lines
// from an interrupted rewrite's copy leave a point to read anew from next time.
// Returns where this reading stopped. Throws as ReadLogLines.
LogReadPoint
ReadLogLinesFrom(const std::string& path, const LogReadPoint& from, bool& grown,
                 const std::function<void(std::size_t number, std::string_view line)>& onLine);

// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a result log for those who show it: the lines of a log file as the
// program's own append reads them, taken under the same kind of lock, so that a
// log on a network share is read as its last writer left it. The lines are the
// log's raw Windows-1251 bytes; decoding and showing them is left to the caller.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Reads the whole file at `path` under a shared record lock, waiting for an
// append in progress to finish, and calls onLine for each line by the log's
// reading rules (log_line_stream.h): the lines of the log, or, where a rewrite
// was cut short, of the new contents its copy proves it was writing
// (rewrite_copy.h). The file is closed before the function returns.
// Throws EFOpenError naming the path when the file can't be opened, locked or
// read, is not a regular file or has more than one link.
void ReadLogLines(const std::string& path,
                  const std::function<void(std::string_view line)>& onLine);

// SPDX-License-Identifier: GPL-3.0-or-later
// The result log's file on Windows: making it, and the locked append of one
// line, in the form the engine's append needs of the system.
//
// The lock is LockFileEx, exclusive, over the whole file, on res.txt itself: on
// a share that Linux machines append to as well, it and their whole-file record
// lock exclude each other, so a classroom of both loses no line. The append
// opens the log for reading and writing once, admitting other readers but no
// other writer, takes the lock, reads the lines by the log's reading rules
// (engine/log/log_line_stream.h), writes, flushes (FlushFileBuffers) and closes.
// Building the line and its code page are left to the caller.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Where the log lives: "C:\result\res.txt" on the machine's drive C:.
struct LogFilePaths {
    std::wstring directory; // C:\result
    std::wstring file;      // C:\result\res.txt
    std::string shown;      // the file's path as messages name it, UTF-8
};
LogFilePaths ResultLogFilePaths();

// Makes the directory (one level, every failure ignored) and an empty file where
// no file of that name exists; a directory of that name is not the file. Throws
// EFCreateError when the file can't be made.
void EnsureLogFile(const LogFilePaths& paths);

// Adds the line (Windows-1251 bytes, no line break) and CR LF to the log, every
// earlier line kept byte for byte, every earlier line break made CR LF. A
// missing log halts the process with nothing written. A log another copy holds
// (open for writing, or locked) is waited for until `deadline`, then refused
// with EFOpenError, as is a log that can't be read; one that can be read but not
// written throws EFCreateError; a failed write throws EWriteError and leaves the
// file as long as it was.
void AppendLogFileLine(const LogFilePaths& paths, std::string_view line,
                       std::chrono::steady_clock::time_point deadline);

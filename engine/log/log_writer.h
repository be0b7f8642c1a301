// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of the result log's bytes. The line an append adds at the end
// of a log in written form, the new contents that a rewrite puts into its copy
// or into the log itself, and a copy's bytes put back over the log all go
// through it: a line is made into bytes in one place, every write goes in
// pieces of bounded size, and every failure is reported the same way. Which
// bytes to write, and when to flush them to the disk, is left to the caller
// (log_rewrite.h).
#pragma once

#include "engine/log/new_contents.h"

#include <string>
#include <string_view>

#include <sys/types.h>

class LockedLog;

// Puts a stream of bytes into a file from an offset on, through a buffer of one
// piece. A piece that the file already holds there is not written again: a
// rewrite leaves the bytes before its first change alone, a finished rewrite
// done again costs only reading, and zeros where the file has a hole (a sparse
// log, a new file) stay a hole. Without a file (fd -1) the writer only counts.
// A failed write is reported as one of the log whose append this is, to the log
// itself or to its copy: a refusal then starts the append over as well.
class LogWriter : public ByteSink {
public:
    // `fileEnd` is where the file ends when the writer starts: from there on it
    // holds nothing to compare with, so the writer doesn't read it back.
    LogWriter(int fd, off_t offset, off_t fileEnd, const LockedLog& log);
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    void Put(std::string_view bytes) override;
    // The line's bytes (in the log's code page, without a break) and its CR LF.
    void PutLine(std::string_view line);

    // Writes what is buffered. Throws ELockNotHeld for a write refused for
    // another's lock, EWriteError for any other failure.
    void Flush();
    // Flushes and makes the file end where the stream did.
    void Finish();

    // Where the stream has got to, written or not.
    off_t End() const { return offset_ + static_cast<off_t>(buffer_.size()); }

private:
    bool AlreadyThere();

    int fd_;
    off_t offset_;
    off_t fileEnd_;
    const LockedLog& log_;
    std::string buffer_;
    std::string existing_; // what the file holds where a piece goes
};

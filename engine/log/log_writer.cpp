// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_writer.h"

#include "engine/log/locked_log.h"
#include "engine/log/log_form.h"
#include "engine/log/new_contents.h"
#include "platform/sysutils/e_write_error.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/positional_io.h"

#include <algorithm>
#include <cstring>

// The buffers grow with use, so that the line of an append at the end costs no
// piece-sized allocation.
LogWriter::LogWriter(int fd, off_t offset, off_t fileEnd, const LockedLog& log)
    : fd_(fd), offset_(offset), fileEnd_(fileEnd), log_(log) {}

void LogWriter::Put(std::string_view bytes) {
    while (!bytes.empty()) {
        // A full piece is flushed at once, so the next pass finds room again and take is above
        // zero.
        const std::size_t take = std::min(LogPieceSize - buffer_.size(), bytes.size());
        buffer_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (buffer_.size() == LogPieceSize)
            Flush();
    }
}

void LogWriter::PutLine(std::string_view line) {
    Put(line);
    Put(LogLineBreak);
}

void LogWriter::Flush() {
    if (fd_ >= 0 && !buffer_.empty() && !AlreadyThere()) {
        if (const int error = WriteAllAt(fd_, buffer_, offset_); error != 0)
            log_.ThrowWriteError(error);
    }
    // The offset moves on even when nothing was written, for a skipped piece or without a file, so
    // End() stays right. A failed write throws before this and leaves both offset and buffer
    // unchanged.
    offset_ += static_cast<off_t>(buffer_.size());
    buffer_.clear();
}

void LogWriter::Finish() {
    Flush();
    // Needs the flush first, since only then is offset_ the stream's end. It cuts off a longer
    // file's tail and extends the file over zeros that were skipped past its end.
    if (fd_ >= 0 && SetFileLength(fd_, offset_) != 0)
        throw EWriteError(errno);
}

// Bytes past the file's end read as the zeros that Finish leaves there.
bool LogWriter::AlreadyThere() {
    const auto zeros = [](std::string_view bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
    };
    if (offset_ >= fileEnd_)
        return zeros(buffer_);
    if (existing_.size() < buffer_.size())
        existing_.resize(buffer_.size());
    const ssize_t got = ReadAt(fd_, existing_.data(), buffer_.size(), offset_);
    // A failed read only means that nothing can be compared, so the piece is written.
    if (got < 0)
        return false;
    // A read may stop short: if 6 of 10 bytes come back, those 6 must match and the last 4 must be
    // zeros.
    const std::size_t have = static_cast<std::size_t>(got);
    return std::memcmp(existing_.data(), buffer_.data(), have) == 0 &&
           zeros(std::string_view(buffer_).substr(have));
}

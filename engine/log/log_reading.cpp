// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_reading.h"

#include "engine/log/log_form.h"
#include "engine/log/log_line_stream.h"
#include "engine/log/rewrite_copy.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/record_lock.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

namespace {

// A checksum of a stream of bytes that comes out the same however the stream is
// cut into pieces: eight bytes at a time, each word mixed in by multiplication.
class StreamChecksum {
public:
    void Add(std::string_view bytes) {
        const std::size_t first = std::min<std::size_t>(bytes.size(), fill_ == 0 ? 0 : 8 - fill_);
        for (const char c : bytes.substr(0, first))
            word_ |= std::uint64_t(static_cast<unsigned char>(c)) << (8 * fill_++);
        bytes.remove_prefix(first);
        if (fill_ == 8) {
            Mix(word_);
            word_ = 0;
            fill_ = 0;
        }
        if (bytes.empty())
            return;
        for (; bytes.size() >= 8; bytes.remove_prefix(8))
            Mix(Word(bytes.data()));
        for (const char c : bytes)
            word_ |= std::uint64_t(static_cast<unsigned char>(c)) << (8 * fill_++);
    }
    std::uint64_t Value() const {
        StreamChecksum last = *this;
        last.Mix(word_ ^ (std::uint64_t(fill_) << 59));
        last.Mix(total_);
        return last.state_;
    }

private:
    static std::uint64_t Word(const char* at) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word |= std::uint64_t(static_cast<unsigned char>(at[i])) << (8 * i);
        return word;
    }
    void Mix(std::uint64_t word) {
        state_ ^= word * 0x9E3779B97F4A7C15u;
        state_ = ((state_ << 31) | (state_ >> 33)) * 0xBF58476D1CE4E5B9u;
        ++total_;
    }

    std::uint64_t state_ = 0x243F6A8885A308D3u;
    std::uint64_t word_ = 0;
    std::uint64_t total_ = 0; // words mixed
    unsigned fill_ = 0;       // bytes in word_
};

// Gathers each line whole, however many pieces of the file it spans, and
// numbers it.
class LineCollector : public LogLineStream::Sink {
public:
    LineCollector(const std::function<void(std::size_t, std::string_view)>& onLine,
                  std::size_t lines)
        : onLine_(onLine), lines_(lines) {}
    void Text(std::string_view bytes) override { line_ += bytes; }
    void LineEnd() override {
        onLine_(++lines_, line_);
        line_.clear();
        // The room of a line of megabytes (a damaged log) is not kept for the rest.
        if (line_.capacity() > LogPieceSize)
            line_.shrink_to_fit();
    }
    std::size_t Lines() const { return lines_; }

private:
    const std::function<void(std::size_t, std::string_view)>& onLine_;
    std::size_t lines_;
    std::string line_;
};

// The bytes of a file, or of a copy's new contents, by the reading rules.
class LineSink : public ByteSink {
public:
    LineSink(const std::function<void(std::size_t, std::string_view)>& onLine, std::size_t lines)
        : lines_(onLine, lines) {}
    void Put(std::string_view bytes) override { stream_.Feed(bytes, lines_); }
    void Finish() { stream_.Finish(lines_); }
    bool TextEnded() const { return stream_.TextEnded(); }
    std::size_t Lines() const { return lines_.Lines(); }

private:
    LineCollector lines_;
    LogLineStream stream_;
};

// The directory that holds the file at `path`, as a place.
UniqueFd DirectoryOf(const std::string& path) {
    const std::string directory = DirectoryPart(path);
    return UniqueFd(OpenPath(directory.empty() ? "." : directory, O_PATH | O_DIRECTORY));
}

} // namespace

namespace {

// The checksum of the file's first `size` bytes, or nothing when it has fewer.
std::optional<StreamChecksum> ChecksumOf(int fd, off_t size, char* buffer) {
    StreamChecksum checksum;
    for (off_t offset = 0; offset < size;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(size - offset, LogPieceSize));
        const ssize_t got = ReadAt(fd, buffer, want, offset);
        if (got < 0)
            throw EOSError(errno);
        if (got == 0)
            return std::nullopt;
        checksum.Add(std::string_view(buffer, static_cast<std::size_t>(got)));
        offset += got;
    }
    return checksum;
}

} // namespace

void ReadLogLines(const std::string& path,
                  const std::function<void(std::string_view line)>& onLine) {
    bool grown = false;
    ReadLogLinesFrom(path, LogReadPoint(), grown,
                     [&onLine](std::size_t, std::string_view line) { onLine(line); });
}

LogReadPoint ReadLogLinesFrom(const std::string& path, const LogReadPoint& from, bool& grown,
                              const std::function<void(std::size_t, std::string_view)>& onLine) {
    grown = false;
    // O_NONBLOCK keeps the open itself from waiting on a pipe without a writer.
    UniqueFd log(OpenPath(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (log.Get() < 0)
        throw EFOpenError(path, errno);
    FileFacts info;
    if (!ReadFileFacts(log.Get(), info))
        throw EFOpenError(path, errno);
    if (info.directory)
        throw EFOpenError(path, EISDIR);
    if (!info.regular)
        throw EFOpenError(path, EINVAL);
    // As the append refuses it: a second name may be someone's private file.
    if (info.links != 1)
        throw EFOpenError(path, EMLINK);
    try {
        LockWholeFile(log.Get(), LockKind::Shared, LogLockWait);
    } catch (const EOSError& e) {
        throw EFOpenError(path, e.Code());
    }

    // The lock stays with the log's descriptor while the lines come from the
    // log, or from the copy of a rewrite that a crash cut short.
    try {
        const UniqueFd directory = DirectoryOf(path);
        if (directory.Get() >= 0) {
            const CopySearch search = FindInterruptedRewrite(directory.Get(), log.Get(), info);
            if (search.found) {
                LineSink lines(onLine, 0);
                search.found->PutNewContents(lines);
                lines.Finish();
                return {};
            }
        }
    } catch (const EOSError& e) {
        throw EFOpenError(path, e.Code());
    }

    const std::unique_ptr<char[]> buffer(new char[LogPieceSize]);
    LogReadPoint point;
    point.device = info.volume;
    point.inode = info.index;
    StreamChecksum checksum;
    try {
        // Fstat's size is only a hint for the check: the file is read to its end.
        if (from.offset > 0 && from.device == info.volume && from.inode == info.index &&
            from.offset <= info.size)
            if (const auto before = ChecksumOf(log.Get(), from.offset, buffer.get());
                before && before->Value() == from.checksum) {
                grown = true;
                checksum = *before;
                point.offset = from.offset;
                point.lines = from.lines;
                point.checksum = from.checksum;
            }
    } catch (const EOSError& e) {
        throw EFOpenError(path, e.Code());
    }

    LineSink lines(onLine, point.lines);
    for (off_t offset = point.offset; !lines.TextEnded();) {
        const ssize_t got = ReadAt(log.Get(), buffer.get(), LogPieceSize, offset);
        if (got < 0)
            throw EFOpenError(path, errno);
        if (got == 0)
            break;
        const std::string_view piece(buffer.get(), static_cast<std::size_t>(got));
        // Up to the piece's last LF that is text, the lines are whole: the point
        // moves there.
        const std::string_view text = piece.substr(0, std::min(piece.find('\0'), piece.size()));
        const std::size_t lf = text.rfind('\n');
        if (lf != text.npos) {
            const std::string_view whole = text.substr(0, lf + 1);
            lines.Put(whole);
            checksum.Add(whole);
            point.offset = offset + static_cast<off_t>(whole.size());
            point.lines = lines.Lines();
            point.checksum = checksum.Value();
        }
        const std::string_view rest = piece.substr(lf == text.npos ? 0 : lf + 1);
        lines.Put(rest);
        checksum.Add(text.substr(std::min(text.size(), lf == text.npos ? 0 : lf + 1)));
        offset += got;
    }
    lines.Finish();
    return point;
}

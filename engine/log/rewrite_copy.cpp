// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/rewrite_copy.h"

#include "engine/log/log_form.h"
#include "engine/log/log_place.h"
#include "engine/log/temporary_file.h"
#include "platform/sysutils/directory.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/file_rights.h"
#include "platform/sysutils/positional_io.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

namespace {

constexpr std::string_view Mark = "fiztest\x1a"; // 8 bytes
constexpr std::string_view Suffix = ".copy";

// A crash leaves each block of the log, as the disk writes it, holding the new
// contents up to some point and the old bytes after it.
constexpr std::size_t Block = 4096;

std::string Prefix() {
    return std::string(".").append(LogFileName).append(".");
}

void PutNumber(std::string& out, unsigned long long value) {
    for (int i = 0; i != 8; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

unsigned long long TakeNumber(std::string_view& in) {
    unsigned long long value = 0;
    for (int i = 0; i != 8; ++i)
        value |= static_cast<unsigned long long>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(8);
    return value;
}

enum class NameKind { Other, ThisLog, Leftover };

// ".res.txt.<number>.<unique>.copy" is a copy of the log with that number; the
// older ".res.txt.<number>.copy" and temporary files are left over.
NameKind KindOf(std::string_view name, unsigned long long logNumber) {
    if (TemporaryFile::IsTemporaryName(name))
        return NameKind::Leftover;
    const std::string prefix = Prefix();
    if (!name.starts_with(prefix) || !name.ends_with(Suffix))
        return NameKind::Other;
    std::string_view middle =
        name.substr(prefix.size(), name.size() - prefix.size() - Suffix.size());
    unsigned long long number = 0;
    const auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), number);
    if (error != std::errc() || end == middle.data())
        return NameKind::Other;
    middle.remove_prefix(static_cast<std::size_t>(end - middle.data()));
    if (middle.empty())
        return NameKind::Leftover;
    if (middle.front() != '.' || middle.size() == 1)
        return NameKind::Other;
    return number == logNumber ? NameKind::ThisLog : NameKind::Leftover;
}

std::unique_ptr<char[]> Piece() {
    return std::make_unique_for_overwrite<char[]>(LogPieceSize);
}

// Compares the new contents, as they are made, with what the log holds at the
// same place: each block must be the new contents up to some point and the old
// bytes from there on. The log may end anywhere from the old size on.
class LogCheck : public ByteSink {
public:
    LogCheck(int log, off_t logSize, int copy, off_t oldAt, off_t oldSize)
        : log_(log), logSize_(logSize), copy_(copy), oldAt_(oldAt), oldSize_(oldSize),
          logPiece_(Piece()), oldPiece_(Piece()) {}

    // Thrown out of the making of the new contents, which need go no further.
    struct Mismatch {};
    struct CopyUnreadable {};
    struct LogUnreadable {
        int code;
    };

    void Put(std::string_view bytes) override {
        while (!bytes.empty()) {
            const std::size_t take = std::min(LogPieceSize - made_.size(), bytes.size());
            made_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (made_.size() == LogPieceSize)
                CheckPiece();
        }
    }

    // Whether the rest of the log passed, once the new contents are all made.
    bool Finish() {
        if (!made_.empty())
            CheckPiece();
        return at_ >= logSize_;
    }
    unsigned long long Made() const { return static_cast<unsigned long long>(at_); }

private:
    void CheckPiece() {
        const std::size_t logHas = Span(logSize_);
        const std::size_t oldHas = Span(oldSize_);
        const ssize_t gotLog = ReadAt(log_, logPiece_.get(), logHas, at_);
        if (gotLog < 0)
            throw LogUnreadable{errno};
        if (static_cast<std::size_t>(gotLog) != logHas)
            throw Mismatch(); // the log shrank under the lock: not ours to judge
        const ssize_t gotOld = ReadAt(copy_, oldPiece_.get(), oldHas, oldAt_ + at_);
        if (gotOld < 0 || static_cast<std::size_t>(gotOld) != oldHas)
            throw CopyUnreadable();
        for (std::size_t start = 0; start < logHas; start += Block) {
            const std::size_t end = std::min(start + Block, logHas);
            std::size_t i = start;
            while (i != end && logPiece_[i] == made_[i])
                ++i;
            while (i != end && i < oldHas && logPiece_[i] == oldPiece_[i])
                ++i;
            if (i != end)
                throw Mismatch();
        }
        at_ += static_cast<off_t>(made_.size());
        made_.clear();
    }

    // How many bytes of a file of that size the current piece covers.
    std::size_t Span(off_t size) const {
        return size <= at_ ? 0 : std::min<std::size_t>(made_.size(), size - at_);
    }

    int log_;
    off_t logSize_;
    int copy_;
    off_t oldAt_;
    off_t oldSize_;
    std::string made_;
    std::unique_ptr<char[]> logPiece_, oldPiece_;
    off_t at_ = 0;
};

// The header and line of a copy that is a regular file, opened at `fd`, if
// they are what a rewrite of this log would have written. Whoever owns the copy
// must have been able to write the log itself: so a copy can't make an append
// write what its owner couldn't.
std::optional<RewriteCopy> ReadCopy(UniqueFd fd, const std::string& name, const FileFacts& info,
                                    int logFd, const FileFacts& log) {
    const auto logSize = static_cast<unsigned long long>(log.size);
    const auto size = static_cast<unsigned long long>(info.size);
    if (!info.regular || info.links != 1 || !OwnerMayWrite(fd.Get(), logFd) ||
        size < CopyHeaderSize || size > CopyHeaderSize + MostCopyLine + logSize)
        return std::nullopt;
    std::string head(CopyHeaderSize + MostCopyLine, '\0');
    const ssize_t got =
        ReadAt(fd.Get(), head.data(), std::min<unsigned long long>(size, head.size()), 0);
    if (got < static_cast<ssize_t>(CopyHeaderSize) || !head.starts_with(Mark))
        return std::nullopt;
    std::string_view fields = std::string_view(head).substr(Mark.size());
    CopyHeader header;
    header.logNumber = TakeNumber(fields);
    header.oldSize = TakeNumber(fields);
    header.lineSize = TakeNumber(fields);
    header.newSize = TakeNumber(fields);
    if (header.logNumber != log.index || header.lineSize > MostCopyLine ||
        header.oldSize > logSize || header.newSize < logSize ||
        header.newSize < header.oldSize + header.lineSize + LogLineBreak.size() ||
        size != CopyHeaderSize + header.lineSize + header.oldSize ||
        static_cast<unsigned long long>(got) < CopyHeaderSize + header.lineSize)
        return std::nullopt;
    std::string line = head.substr(CopyHeaderSize, header.lineSize);
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return std::nullopt;
    return RewriteCopy(std::move(fd), name, header, std::move(line));
}

// Whether the log is the copy's old bytes with the new contents written over
// the start of each block, the new contents having the size the header says.
bool LogIsThisRewrite(const RewriteCopy& copy, int log, const FileFacts& logInfo) {
    const CopyHeader& header = copy.Header();
    LogCheck check(log, logInfo.size, copy.Fd(),
                   static_cast<off_t>(CopyHeaderSize + header.lineSize),
                   static_cast<off_t>(header.oldSize));
    try {
        copy.PutNewContents(check);
        return check.Finish() && check.Made() == header.newSize;
    } catch (const LogCheck::Mismatch&) {
        return false;
    } catch (const LogCheck::LogUnreadable& failed) {
        throw EOSError(failed.code);
    } catch (const LogCheck::CopyUnreadable&) {
        return false;
    } catch (const EOSError&) {
        return false; // a read of the copy failed
    }
}

} // namespace

std::string EncodeCopyHeader(const CopyHeader& header) {
    std::string out(Mark);
    PutNumber(out, header.logNumber);
    PutNumber(out, header.oldSize);
    PutNumber(out, header.lineSize);
    PutNumber(out, header.newSize);
    return out;
}

std::string RewriteCopyName(unsigned long long logNumber, std::string_view unique) {
    return Prefix() + std::to_string(logNumber) + "." + std::string(unique) + std::string(Suffix);
}

RewriteCopy::RewriteCopy(UniqueFd fd, std::string name, const CopyHeader& header, std::string line)
    : fd_(std::move(fd)), name_(std::move(name)), header_(header), line_(std::move(line)) {}

void RewriteCopy::PutNewContents(ByteSink& out) const {
    NewContents contents(line_, out);
    const std::unique_ptr<char[]> buffer = Piece();
    const auto end = static_cast<off_t>(CopyHeaderSize + header_.lineSize + header_.oldSize);
    for (auto at = static_cast<off_t>(CopyHeaderSize + header_.lineSize); at < end;) {
        const std::size_t want = std::min<std::size_t>(LogPieceSize, end - at);
        const ssize_t got = ReadAt(fd_.Get(), buffer.get(), want, at);
        if (got < 0)
            throw EOSError(errno);
        if (got == 0)
            throw EOSError(EIO); // the copy shrank under us
        contents.Feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
        at += got;
    }
    contents.Finish();
}

CopySearch FindInterruptedRewrite(int directory, int log, const FileFacts& logInfo) {
    CopySearch search;
    std::vector<std::string> candidates;
    // A directory one may only pass through can't be listed: nothing to find.
    if (ListNames(directory, [&](const std::string& name) {
            const NameKind kind = KindOf(name, logInfo.index);
            if (kind == NameKind::ThisLog)
                candidates.push_back(name);
            if (kind == NameKind::Leftover)
                search.leftovers.push_back(name);
        }) != 0)
        return search;

    for (const std::string& name : candidates) {
        UniqueFd fd(OpenAt(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        FileFacts info;
        if (fd.Get() < 0 || !ReadFileFacts(fd.Get(), info)) {
            // A link or a socket is no copy; one that can't be read for want of
            // rights may be, and stays for whoever may read it.
            if (errno == ELOOP || errno == ENXIO || errno == ENOENT)
                search.leftovers.push_back(name);
            continue;
        }
        std::optional<RewriteCopy> copy = ReadCopy(std::move(fd), name, info, log, logInfo);
        if (!search.found && copy && LogIsThisRewrite(*copy, log, logInfo))
            search.found.emplace(std::move(*copy));
        else
            search.leftovers.push_back(name);
    }
    return search;
}

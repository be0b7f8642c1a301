// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_rewrite.h"

#include "engine/log/lock_not_held.h"
#include "engine/log/log_form.h"
#include "engine/log/log_line_stream.h"
#include "engine/log/log_writer.h"
#include "engine/log/temporary_file.h"
#include "engine/log/written_form_check.h"
#include "platform/sysutils/e_f_create_error.h"
#include "platform/sysutils/e_write_error.h"
#include "platform/sysutils/exception.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view LogName = "res.txt";

std::unique_ptr<char[]> Piece() {
    return std::make_unique_for_overwrite<char[]>(LogPieceSize);
}

struct stat StatusOf(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        throw EWriteError();
    return info;
}

off_t SizeOf(int fd) {
    return StatusOf(fd).st_size;
}

// The log's new contents, from its bytes at `from` on: its lines by the reading
// rules, each followed by CR LF, then the new line with its CR LF, then whatever
// followed a NUL as it was. Returns the new line's number.
std::int64_t PutNewContents(const LockedLog& log, off_t from, std::string_view line,
                            LogWriter& out) {
    struct Lines : LogLineStream::Sink {
        LogWriter& out;
        std::int64_t count = 0;
        explicit Lines(LogWriter& writer) : out(writer) {}
        void Text(std::string_view bytes) override { out.Put(bytes); }
        void LineEnd() override {
            out.PutLineBreak();
            ++count;
        }
    } lines(out);
    LogLineStream stream;
    bool added = false;
    const auto addLine = [&] {
        stream.Finish(lines);
        out.PutLine(line);
        added = true;
    };
    const std::unique_ptr<char[]> buffer = Piece();
    for (off_t at = from;;) {
        const ssize_t got = ReadAt(log.File(), buffer.get(), LogPieceSize, at);
        if (got < 0)
            log.ThrowReadError(errno);
        if (got == 0)
            break;
        std::string_view piece(buffer.get(), static_cast<std::size_t>(got));
        if (!added) {
            const std::size_t text = stream.Feed(piece, lines);
            if (!stream.TextEnded())
                piece = {};
            else {
                addLine();
                piece.remove_prefix(text);
            }
        }
        out.Put(piece);
        at += got;
    }
    if (!added)
        addLine();
    return lines.count + 1;
}

// Space for the bytes a rewrite adds, taken before the log is touched, so that a
// full disk stops the rewrite while the log is still as it was. File systems
// that can't reserve space are written to without.
void ReserveSpace(int fd, off_t from, off_t to) {
    if (to > from && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, to - from) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        throw EWriteError();
}

void FlushToDisk(int fd) {
    // A failed fsync is never retried: the kernel may have dropped the pages.
    if (::fsync(fd) != 0)
        throw EWriteError();
}

// Makes a name in the directory last. A failure is not reported: not every file
// system can flush a directory, and the change itself has been made.
void FlushDirectory(int dir) {
    const UniqueFd listing(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.Get() >= 0)
        (void)::fsync(listing.Get());
}

// A copy that has been applied goes; where the directory keeps it (a sticky
// directory and another's file), it is emptied, which marks it applied as well.
// One that stays whole would be applied again over later lines, so that is an
// error.
void RemoveCopy(const LockedLog& log, const std::string& name) {
    if (::unlinkat(log.Directory(), name.c_str(), 0) == 0 || errno == ENOENT) {
        FlushDirectory(log.Directory());
        return;
    }
    const int unlinkError = errno;
    const UniqueFd copy(::openat(log.Directory(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (copy.Get() < 0 || ::ftruncate(copy.Get(), 0) != 0 || ::fsync(copy.Get()) != 0)
        throw EFCreateError(log.Path(), unlinkError);
}

// Writes the copy's bytes over the log in place, flushes the log and removes the
// copy.
void ApplyCopy(const LockedLog& log, int copy, const std::string& name) {
    const off_t logSize = SizeOf(log.File());
    ReserveSpace(log.File(), logSize, SizeOf(copy));
    LogWriter out(log.File(), 0, logSize, log);
    const std::unique_ptr<char[]> buffer = Piece();
    for (off_t at = 0;;) {
        const ssize_t got = ReadAt(copy, buffer.get(), LogPieceSize, at);
        if (got < 0)
            throw EWriteError();
        if (got == 0)
            break;
        out.Put(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
        at += got;
    }
    out.Finish();
    FlushToDisk(log.File());
    RemoveCopy(log, name);
}

// Where the directory refuses the copy (a student who may write the log but not
// its directory), the log is rewritten in place without one, as a plain rewrite
// of the file would: a crash in the middle leaves it torn. The old bytes are
// first moved towards the end by as much as the log grows, from the back, so
// that the new contents, written from the front, never overtake what is still
// to be read.
std::int64_t RewriteWithoutCopy(const LockedLog& log, std::string_view line) {
    const int fd = log.File();
    const off_t oldSize = SizeOf(fd);
    LogWriter counter(-1, 0, 0, log);
    const std::int64_t number = PutNewContents(log, 0, line, counter);
    const off_t growth = counter.End() - oldSize;
    ReserveSpace(fd, oldSize, counter.End());
    // From the first change on, a refusal is reported as any failure: the log
    // is no longer as it was read, so the append can't start over.
    try {
        if (::ftruncate(fd, counter.End()) != 0)
            throw EWriteError();
        const std::unique_ptr<char[]> buffer = Piece();
        for (off_t end = oldSize; end > 0;) {
            const std::size_t size =
                static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(LogPieceSize), end));
            const off_t start = end - static_cast<off_t>(size);
            if (ReadAt(fd, buffer.get(), size, start) != static_cast<ssize_t>(size))
                throw EWriteError();
            LogWriter moved(fd, start + growth, counter.End(), log);
            moved.Put(std::string_view(buffer.get(), size));
            moved.Flush();
            end = start;
        }
        LogWriter out(fd, 0, counter.End(), log);
        PutNewContents(log, growth, line, out);
        out.Finish();
    } catch (const ELockNotHeld& refused) {
        refused.Report();
    }
    FlushToDisk(fd);
    return number;
}

// copyName is null where something that is no copy, and can't be removed,
// holds the copy's name (another student's, in a sticky directory).
std::int64_t Rewrite(const LockedLog& log, const std::string* copyName, std::string_view line) {
    if (copyName == nullptr)
        return RewriteWithoutCopy(log, line);
    TemporaryFile temporary(log.Directory());
    if (temporary.Fd() < 0) {
        if (temporary.Error() == EACCES || temporary.Error() == EPERM)
            return RewriteWithoutCopy(log, line);
        throw EFCreateError(log.Path(), temporary.Error());
    }
    // The copy is as readable as the log, so that whoever may write the log can
    // also empty a copy that a crash left.
    struct stat logInfo;
    if (::fstat(log.File(), &logInfo) == 0)
        (void)::fchmod(temporary.Fd(), logInfo.st_mode & 0666);

    LogWriter out(temporary.Fd(), 0, 0, log);
    const std::int64_t number = PutNewContents(log, 0, line, out);
    out.Finish();
    FlushToDisk(temporary.Fd());
    if (::renameat(log.Directory(), temporary.Name().c_str(), log.Directory(), copyName->c_str()) !=
        0)
        throw EFCreateError(log.Path(), errno);
    temporary.Keep();
    FlushDirectory(log.Directory());

    // From here on the line is in: the complete copy stands for the log until it
    // has been applied, and the next append or reader takes it if this fails.
    try {
        ApplyCopy(log, temporary.Fd(), *copyName);
    } catch (const Exception&) {
    }
    return number;
}

// Finishes a rewrite that was cut short, from the copy it left; whatever else
// has the copy's name is removed, so that it can neither stand for the log nor
// block a later rewrite's copy. False when such a thing stays.
bool FinishInterruptedRewrite(const LockedLog& log, const struct stat& logInfo,
                              const std::string& copyName) {
    bool stale = false;
    const UniqueFd copy = OpenCompleteCopy(log.Directory(), copyName, logInfo, &stale);
    if (copy.Get() >= 0) {
        ApplyCopy(log, copy.Get(), copyName);
        return true;
    }
    if (!stale || ::unlinkat(log.Directory(), copyName.c_str(), 0) == 0)
        return true;
    return errno == EISDIR && ::unlinkat(log.Directory(), copyName.c_str(), AT_REMOVEDIR) == 0;
}

// Removes temporary files of rewrites whose process died before its copy was
// complete, and copies left for a log that has since been replaced by another
// file. Only under the lock, when no other copy can be writing one.
void RemoveStaleTemporaryFiles(const LockedLog& log, const std::string& copyName) {
    if (!log.Locked())
        return;
    const int dirFd = ::openat(log.Directory(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (TemporaryFile::IsTemporaryName(name) ||
            (IsRewriteCopyName(LogName, name) && name != copyName))
            (void)::unlinkat(log.Directory(), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

std::int64_t AddLine(const LockedLog& log, std::string_view line) {
    const struct stat logInfo = StatusOf(log.File());
    const std::string copyName = RewriteCopyName(LogName, logInfo.st_ino);
    const bool copyNameFree = FinishInterruptedRewrite(log, logInfo, copyName);
    RemoveStaleTemporaryFiles(log, copyName);

    // Read to the end to learn the size, unless a byte shows that the log needs
    // rewriting, which reads it again anyway.
    WrittenFormCheck form;
    off_t size = 0;
    const std::unique_ptr<char[]> buffer = Piece();
    while (form.CanStillHold()) {
        const ssize_t got = ReadAt(log.File(), buffer.get(), LogPieceSize, size);
        if (got < 0)
            log.ThrowReadError(errno);
        if (got == 0)
            break;
        form.Feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
        size += got;
    }
    if (!form.Holds())
        return Rewrite(log, copyNameFree ? &copyName : nullptr, line);

    // The line at the end: the old bytes are never touched, and a crash costs
    // at most this line. A write or flush that fails takes the line out again,
    // but for a write refused for another's lock: the end of the file may then
    // be the other holder's, so it is left alone.
    LogWriter out(log.File(), size, size, log);
    out.PutLine(line);
    try {
        out.Flush();
        FlushToDisk(log.File());
    } catch (const EWriteError&) {
        // The report is the write's; a failed cut leaves a torn last line,
        // which the next append's reading rules end with a break.
        [[maybe_unused]] const int uncut = ::ftruncate(log.File(), size);
        throw;
    }
    return form.Lines() + 1;
}

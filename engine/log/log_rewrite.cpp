// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_rewrite.h"

#include "engine/log/lock_not_held.h"
#include "engine/log/log_form.h"
#include "engine/log/log_writer.h"
#include "engine/log/new_contents.h"
#include "engine/log/rewrite_copy.h"
#include "engine/log/temporary_file.h"
#include "engine/log/written_form_check.h"
#include "platform/sysutils/e_f_create_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/e_write_error.h"
#include "platform/sysutils/exception.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The append's protocol. Every path runs with res.txt open and locked
// (locked_log.h): a second name for the log, a link refused or no right to read
// it stops the append before this. "A crash" is a kill, a power cut or a failed
// call at any step.
//
// | path                      | steps                                  | after a crash at any step
// |
// |---------------------------|----------------------------------------|------------------------------------|
// | interrupted rewrite found | a copy that passes every check of      | the copy still stands for
// the log  | |                           | rewrite_copy.h: its new contents       | and is applied
// again next time;    | |                           | written over the log, the log flushed, |
// readers show its new contents      | |                           | the copy removed; then the
// path below  |                                    | | copy refused              | anything else
// under a copy's name, and | nothing of the log has changed;    | |                           |
// temporary files, removed where the     | what stays is never read for the   | | | directory
// allows, else left alone      | log and takes no name a copy needs | | written form              |
// the line written at the end, flushed;  | the old lines are whole; at most   | | | a failed write
// is cut off again        | this line is missing or cut        | | rewrite                   | 1.
// header, line and old bytes written  | 1: the log as it was, and a        | | |    to a temporary
// file, flushed        |    temporary file, removed next    | |                           | 2.
// given the log's group, no wider     |    time                            | | |    mode; renamed
// to a copy's name of   | 2-4: the log is the old bytes with | |                           |    its
// own, the directory flushed      |    blocks of the new contents over | | | 3. the new contents
// made from the copy |    them; the copy makes it whole:  | |                           |    and
// written over the log, flushed   |    the line is in                  | | | 4. the copy removed |
// | | rewrite without a copy    | where the directory refuses a file:    | the log may hold a
// stretch of old  | |                           | old bytes moved towards the end from   | bytes
// twice (a line doubled or     | |                           | the back, new contents written from
// | cut where the crash came), but no  | |                           | the front, the log flushed
// | old byte is lost                   | | no lock available         | (a mount without lock
// service) as the  | as the path taken                  | |                           | others, but
// nothing is removed that    |                                    | |                           |
// another copy may be using              |                                    |

namespace {

std::unique_ptr<char[]> Piece() {
    return std::make_unique_for_overwrite<char[]>(LogPieceSize);
}

struct stat StatusOf(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        throw EWriteError(errno);
    return info;
}

off_t SizeOf(int fd) {
    return StatusOf(fd).st_size;
}

// Hands the log's bytes from `from` to its end to `take`, piece by piece.
template <typename Take> void ReadLogFrom(const LockedLog& log, off_t from, Take take) {
    const std::unique_ptr<char[]> buffer = Piece();
    for (off_t at = from;;) {
        const ssize_t got = ReadAt(log.File(), buffer.get(), LogPieceSize, at);
        if (got < 0)
            log.ThrowReadError(errno);
        if (got == 0)
            return;
        take(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
        at += got;
    }
}

// Space for the bytes a rewrite adds, taken before the log is touched, so that a
// full disk stops the rewrite while the log is still as it was. File systems
// that can't reserve space are written to without.
void ReserveSpace(int fd, off_t from, off_t to) {
    if (to > from && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, to - from) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        throw EWriteError(errno);
}

void FlushToDisk(int fd) {
    // A failed fsync is never retried: the kernel may have dropped the pages.
    if (::fsync(fd) != 0)
        throw EWriteError(errno);
}

// Makes a name in the directory last. A failure is not reported: not every file
// system can flush a directory, and the change itself has been made.
void FlushDirectory(int dir) {
    const UniqueFd listing(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.Get() >= 0)
        (void)::fsync(listing.Get());
}

// Removes what no rewrite needs, where the directory allows: in a sticky
// directory another's file stays, and is passed over as before. Only under the
// lock, when no other copy can be writing one.
void RemoveLeftovers(const LockedLog& log, const std::vector<std::string>& names) {
    if (!log.Locked())
        return;
    for (const std::string& name : names) {
        if (::unlinkat(log.Directory(), name.c_str(), 0) != 0 && errno == EISDIR)
            (void)::unlinkat(log.Directory(), name.c_str(), AT_REMOVEDIR);
    }
}

// Writes the copy's new contents over the log in place, flushes the log and
// removes the copy. A copy the directory keeps (another's, in a sticky
// directory) does no harm: once the log gains a line, it no longer fits it.
void ApplyCopy(const LockedLog& log, const RewriteCopy& copy) {
    const off_t logSize = SizeOf(log.File());
    ReserveSpace(log.File(), logSize, static_cast<off_t>(copy.Header().newSize));
    LogWriter out(log.File(), 0, logSize, log);
    try {
        copy.PutNewContents(out);
    } catch (const EOSError& e) {
        throw EWriteError(e.Code()); // the copy can't be read back
    }
    out.Finish();
    FlushToDisk(log.File());
    if (::unlinkat(log.Directory(), copy.Name().c_str(), 0) == 0)
        FlushDirectory(log.Directory());
}

// The copy is the log's group's where the writer may give it that group, and
// never readable by more than the log: a copy of a private log in a directory
// of a group stays private.
void ShareLikeTheLog(int copy, const struct stat& log) {
    struct stat made;
    if (::fstat(copy, &made) == 0 && made.st_gid != log.st_gid &&
        ::fchown(copy, static_cast<uid_t>(-1), log.st_gid) == 0)
        made.st_gid = log.st_gid;
    mode_t mode = log.st_mode & 0666;
    if (made.st_gid != log.st_gid)
        mode &= ~static_cast<mode_t>(S_IRWXG);
    (void)::fchmod(copy, mode);
}

// Where the directory refuses the copy (a student who may write the log but not
// its directory), the log is rewritten in place without one. The old bytes are
// first moved towards the end by as much as the log grows, from the back, in
// steps no longer than the growth, so that no step writes over bytes it has not
// yet moved; the new contents, written from the front, never overtake what is
// still to be read.
std::int64_t RewriteWithoutCopy(const LockedLog& log, std::string_view line,
                                std::int64_t* linesBefore) {
    const int fd = log.File();
    const off_t oldSize = SizeOf(fd);
    ByteCounter counter;
    NewContents counted(line, counter);
    ReadLogFrom(log, 0, [&](std::string_view piece) { counted.Feed(piece); });
    counted.Finish();
    if (linesBefore != nullptr)
        *linesBefore = counted.LineNumber() - 1;
    const auto newSize = static_cast<off_t>(counter.Count());
    const off_t growth = newSize - oldSize;
    ReserveSpace(fd, oldSize, newSize);
    // From the first change on, a refusal is reported as any failure: the log
    // is no longer as it was read, so the append can't start over.
    try {
        if (::ftruncate(fd, newSize) != 0)
            throw EWriteError(errno);
        const std::unique_ptr<char[]> buffer = Piece();
        const off_t step = std::min(static_cast<off_t>(LogPieceSize), growth);
        for (off_t end = oldSize; end > 0;) {
            const auto size = static_cast<std::size_t>(std::min(step, end));
            const off_t start = end - static_cast<off_t>(size);
            if (const ssize_t got = ReadAt(fd, buffer.get(), size, start);
                got != static_cast<ssize_t>(size))
                throw EWriteError(got < 0 ? errno : 0);
            LogWriter moved(fd, start + growth, newSize, log);
            moved.Put(std::string_view(buffer.get(), size));
            moved.Flush();
            end = start;
        }
        LogWriter out(fd, 0, newSize, log);
        NewContents contents(line, out);
        ReadLogFrom(log, growth, [&](std::string_view piece) { contents.Feed(piece); });
        contents.Finish();
        out.Finish();
    } catch (const ELockNotHeld& refused) {
        refused.Report();
    }
    FlushToDisk(fd);
    return counted.LineNumber();
}

std::int64_t Rewrite(const LockedLog& log, std::string_view line, std::int64_t* linesBefore) {
    if (line.size() > MostCopyLine)
        return RewriteWithoutCopy(log, line, linesBefore);
    TemporaryFile temporary(log.Directory());
    if (temporary.Fd() < 0) {
        if (temporary.Error() == EACCES || temporary.Error() == EPERM)
            return RewriteWithoutCopy(log, line, linesBefore);
        throw EFCreateError(log.Path(), temporary.Error());
    }

    // 1. The copy: header, line and old bytes; the new contents are counted as
    // the old bytes go by.
    const struct stat logInfo = StatusOf(log.File());
    LogWriter body(temporary.Fd(), static_cast<off_t>(CopyHeaderSize), 0, log);
    body.Put(line);
    ByteCounter counter;
    NewContents counted(line, counter);
    ReadLogFrom(log, 0, [&](std::string_view piece) {
        body.Put(piece);
        counted.Feed(piece);
    });
    counted.Finish();
    if (linesBefore != nullptr)
        *linesBefore = counted.LineNumber() - 1;
    body.Finish();
    const CopyHeader header{logInfo.st_ino, static_cast<unsigned long long>(logInfo.st_size),
                            line.size(), counter.Count()};
    LogWriter head(temporary.Fd(), 0, 0, log);
    head.Put(EncodeCopyHeader(header));
    head.Flush();
    FlushToDisk(temporary.Fd());

    // 2. Its name.
    ShareLikeTheLog(temporary.Fd(), logInfo);
    const std::string name = RewriteCopyName(logInfo.st_ino, temporary.Unique());
    if (::renameat(log.Directory(), temporary.Name().c_str(), log.Directory(), name.c_str()) != 0)
        throw EFCreateError(log.Path(), errno);
    temporary.Keep();
    FlushDirectory(log.Directory());

    // 3 and 4. From here on the line is in: the copy stands for the log until
    // it has been applied, and the next append or reader takes it if this fails.
    try {
        ApplyCopy(log,
                  RewriteCopy(UniqueFd(::dup(temporary.Fd())), name, header, std::string(line)));
    } catch (const Exception&) {
    }
    return counted.LineNumber();
}

} // namespace

void FinishInterruptedRewrite(const LockedLog& log) {
    const struct stat logInfo = StatusOf(log.File());
    CopySearch search;
    try {
        search = FindInterruptedRewrite(log.Directory(), log.File(), logInfo);
    } catch (const EOSError& e) {
        log.ThrowReadError(e.Code());
    }
    if (search.found)
        ApplyCopy(log, *search.found);
    RemoveLeftovers(log, search.leftovers);
}

std::int64_t AddLine(const LockedLog& log, std::string_view line, std::int64_t* linesBefore) {
    FinishInterruptedRewrite(log);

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
        return Rewrite(log, line, linesBefore);
    if (linesBefore != nullptr)
        *linesBefore = form.Lines();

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

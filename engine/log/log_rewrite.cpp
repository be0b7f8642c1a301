// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_rewrite.h"

#include "engine/log/lock_not_held.h"
#include "engine/log/log_form.h"
#include "engine/log/log_writer.h"
#include "engine/log/new_contents.h"
#include "engine/log/rewrite_copy.h"
#include "engine/log/temporary_file.h"
#include "engine/log/verified_state.h"
#include "engine/log/written_form_check.h"
#include "platform/sysutils/directory.h"
#include "platform/sysutils/e_f_create_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/e_write_error.h"
#include "platform/sysutils/errno_values.h"
#include "platform/sysutils/exception.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_rights.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

// The append's protocol. Every path runs with res.txt open and locked
// (locked_log.h): a second name for the log, a link refused or no right to read
// it stops the append before this. "A crash" is a kill, a power cut or a failed
// call at any step. Which of the last four paths an append takes comes from the
// whole log read and checked, or, when the state this account left after its
// last append still fits the log (verified_state.h), from that state alone.
//
// clang-format off
// | path                      | steps                                    | after a crash at any step              |
// |---------------------------|------------------------------------------|----------------------------------------|
// | interrupted rewrite found | a copy that passes every check of        | the copy still stands for the log and  |
// |                           | rewrite_copy.h: its new contents written | is applied again next time; readers    |
// |                           | over the log, the log flushed, the copy  | show its new contents                  |
// |                           | removed; then a path below               |                                        |
// | copy refused              | anything else under a copy's name, and   | nothing of the log has changed; what   |
// |                           | temporary files, removed where the       | stays is never read for the log and    |
// |                           | directory allows, else left alone        | takes no name a copy needs             |
// | written form              | the line written at the end, flushed; a  | the old lines are whole; at most this  |
// |                           | failed write is cut off again            | line is missing or cut                 |
// | text in written form,     | the line and the bytes from the NUL on   | the log as it was, or with the line    |
// | then a NUL and at most    | written where the NUL was, by one write, | in: at most this line is missing       |
// | 64 KiB                    | flushed; a failed write is undone        |                                        |
// | rewrite                   | 1. header, line and old bytes written to | 1: the log as it was, and a temporary  |
// |                           |    a temporary file, flushed             |    file, removed next time             |
// |                           | 2. given the log's group, no wider mode; | 2-4: the log is the old bytes with     |
// |                           |    renamed to a copy's name of its own,  |    blocks of the new contents over     |
// |                           |    the directory flushed                 |    them; the copy makes it whole: the  |
// |                           | 3. the new contents made from the copy   |    line is in                          |
// |                           |    and written over the log, flushed     |                                        |
// |                           | 4. the copy removed                      |                                        |
// | rewrite without a copy    | where the directory refuses a file: old  | the log may hold a stretch of old      |
// |                           | bytes moved towards the end from the     | bytes twice (a line doubled or cut     |
// |                           | back, new contents written from the      | where the crash came), but no old byte |
// |                           | front, the log flushed                   | is lost                                |
// | no lock available         | (a mount without lock service) as the    | as the path taken                      |
// |                           | others, but nothing is removed that      |                                        |
// |                           | another copy may be using, and no state  |                                        |
// |                           | is trusted or kept                       |                                        |
// clang-format on
//
// After every path that leaves the log in written form (its text, at least),
// the state is kept for the next append; a crash before that leaves the old
// state, which no longer fits the log. A state that fits a log whose text is in
// written form, with at most 64 KiB after it, spares the look for an interrupted
// rewrite: only a log that needs a rewrite gets a copy, and a copy made before
// the state no longer fits the log.

namespace {

std::unique_ptr<char[]> Piece() {
    return std::make_unique_for_overwrite<char[]>(LogPieceSize);
}

FileFacts StatusOf(int fd) {
    FileFacts info;
    if (!ReadFileFacts(fd, info))
        throw EWriteError(errno);
    return info;
}

off_t SizeOf(int fd) {
    return StatusOf(fd).size;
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
    if (ReserveFileSpace(fd, from, to) != 0 && (errno == ENOSPC || errno == EDQUOT))
        throw EWriteError(errno);
}

void FlushToDisk(int fd) {
    // A failed fsync is never retried: the kernel may have dropped the pages.
    if (SyncFile(fd) != 0)
        throw EWriteError(errno);
}

// Removes what no rewrite needs, where the directory allows: in a sticky
// directory another's file stays, and is passed over as before. Only under the
// lock, when no other copy can be writing one.
void RemoveLeftovers(const LockedLog& log, const std::vector<std::string>& names) {
    if (!log.Locked())
        return;
    for (const std::string& name : names) {
        if (RemoveAt(log.Directory(), name) != 0 && errno == EISDIR)
            (void)RemoveDirectoryAt(log.Directory(), name);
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
    if (RemoveAt(log.Directory(), copy.Name()) == 0)
        FlushNames(log.Directory());
}

// Where the directory refuses the copy (a student who may write the log but not
// its directory), the log is rewritten in place without one. The old bytes are
// first moved towards the end by as much as the log grows, from the back, in
// steps no longer than the growth, so that no step writes over bytes it has not
// yet moved; the new contents, written from the front, never overtake what is
// still to be read.
CheckedLog RewriteWithoutCopy(const LockedLog& log, std::string_view line,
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
        if (SetFileLength(fd, newSize) != 0)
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
    return CheckedLog{newSize, static_cast<off_t>(counted.TextSize()), counted.LineNumber()};
}

// The bytes after a NUL that the line can go in front of by one write; after a
// longer tail the log is rewritten.
constexpr off_t MostMovedTail = 64 << 10;

// Whether a log whose text is in written form gains its line without a rewrite:
// at its end, or in front of a short tail.
bool TakesLineInPlace(const CheckedLog& checked) {
    return checked.size - checked.textEnd <= MostMovedTail;
}

// The line put in where the NUL that ends a text in written form is, with the
// bytes from the NUL on after it, by one write: the text before is not read at
// all. A crash before the write leaves the log as it was, after it the line is
// in. A write that fails puts the old bytes back as far as it can.
CheckedLog AddBeforeTail(const LockedLog& log, const CheckedLog& checked, std::string_view line) {
    const int fd = log.File();
    const auto tailSize = static_cast<std::size_t>(checked.size - checked.textEnd);
    std::string bytes(line);
    bytes += LogLineBreak;
    const std::size_t lineSize = bytes.size();
    bytes.resize(lineSize + tailSize);
    if (ReadAt(fd, bytes.data() + lineSize, tailSize, checked.textEnd) !=
        static_cast<ssize_t>(tailSize))
        log.ThrowReadError(errno == 0 ? EIO : errno);
    const off_t newSize = checked.size + static_cast<off_t>(lineSize);
    ReserveSpace(fd, checked.size, newSize);
    if (const int error = WriteAllAt(fd, bytes, checked.textEnd); error != 0) {
        if (WriteAllAt(fd, std::string_view(bytes).substr(lineSize), checked.textEnd) == 0) {
            [[maybe_unused]] const int uncut = SetFileLength(fd, checked.size);
        }
        log.ThrowWriteError(error);
    }
    FlushToDisk(fd);
    return CheckedLog{newSize, checked.textEnd + static_cast<off_t>(lineSize), checked.lines + 1};
}

// The log as the rewrite leaves it; `whole` is false when the copy stands for
// it instead.
CheckedLog Rewrite(const LockedLog& log, std::string_view line, bool& whole,
                   std::int64_t* linesBefore) {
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
    const FileFacts logInfo = StatusOf(log.File());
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
    const CopyHeader header{logInfo.index, static_cast<unsigned long long>(logInfo.size),
                            line.size(), counter.Count()};
    LogWriter head(temporary.Fd(), 0, 0, log);
    head.Put(EncodeCopyHeader(header));
    head.Flush();
    FlushToDisk(temporary.Fd());

    // 2. Its name. The copy is the log's group's where the writer may give it
    // that group, and never readable by more than the log: a copy of a private
    // log in a directory of a group stays private.
    ShareLike(temporary.Fd(), log.File());
    const std::string name = RewriteCopyName(logInfo.index, temporary.Unique());
    if (RenameAt(log.Directory(), temporary.Name(), name) != 0)
        throw EFCreateError(log.Path(), errno);
    temporary.Keep();
    FlushNames(log.Directory());

    // 3 and 4. From here on the line is in: the copy stands for the log until
    // it has been applied, and the next append or reader takes it if this fails.
    try {
        ApplyCopy(log, RewriteCopy(DuplicateFd(temporary.Fd()), name, header, std::string(line)));
    } catch (const Exception&) {
        whole = false;
    }
    return CheckedLog{static_cast<off_t>(counter.Count()), static_cast<off_t>(counted.TextSize()),
                      counted.LineNumber()};
}

// The whole log read and checked: whether its text holds the written form, and
// where it ends.
std::optional<CheckedLog> CheckWholeLog(const LockedLog& log) {
    // A text that breaks the form is rewritten, which reads it again anyway;
    // after a NUL only the size is still wanted, read too rather than taken
    // from a share's attributes, which may be stale.
    WrittenFormCheck form;
    off_t size = 0;
    const std::unique_ptr<char[]> buffer = Piece();
    for (;;) {
        const ssize_t got = ReadAt(log.File(), buffer.get(), LogPieceSize, size);
        if (got < 0)
            log.ThrowReadError(errno);
        if (got == 0)
            break;
        form.Feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
        size += got;
        if (!form.CanStillHold() && !form.TextEnded())
            return std::nullopt;
    }
    if (!form.TextHolds())
        return std::nullopt;
    return CheckedLog{size, static_cast<off_t>(form.TextSize()), form.Lines()};
}

// The line at the end: the old bytes are never touched, and a crash costs at
// most this line. A write or flush that fails takes the line out again, but for
// a write refused for another's lock: the end of the file may then be the other
// holder's, so it is left alone.
CheckedLog AddAtEnd(const LockedLog& log, const CheckedLog& checked, std::string_view line) {
    LogWriter out(log.File(), checked.size, checked.size, log);
    out.PutLine(line);
    try {
        out.Flush();
        FlushToDisk(log.File());
    } catch (const EWriteError&) {
        // The report is the write's; a failed cut leaves a torn last line,
        // which the next append's reading rules end with a break.
        [[maybe_unused]] const int uncut = SetFileLength(log.File(), checked.size);
        throw;
    }
    return CheckedLog{out.End(), out.End(), checked.lines + 1};
}

} // namespace

bool FinishInterruptedRewrite(const LockedLog& log) {
    const FileFacts logInfo = StatusOf(log.File());
    CopySearch search;
    try {
        search = FindInterruptedRewrite(log.Directory(), log.File(), logInfo);
    } catch (const EOSError& e) {
        log.ThrowReadError(e.Code());
    }
    if (search.found)
        ApplyCopy(log, *search.found);
    RemoveLeftovers(log, search.leftovers);
    return search.found.has_value();
}

std::int64_t AddLine(const LockedLog& log, std::string_view line, std::int64_t* linesBefore) {
    VerifiedLogState state(log);
    std::optional<CheckedLog> checked = state.Recall();
    // A log whose text is in written form, with at most a short tail after a
    // NUL, just as this account left it, has given no append since a reason to
    // rewrite it: no copy of it can be waiting, and the directory is not listed
    // for one. Any other log is looked at first.
    if ((!checked || !TakesLineInPlace(*checked)) && FinishInterruptedRewrite(log))
        checked.reset();
    if (!checked)
        checked = CheckWholeLog(log);
    bool whole = true;
    CheckedLog after;
    if (checked && TakesLineInPlace(*checked)) {
        if (linesBefore != nullptr)
            *linesBefore = checked->lines;
        after = checked->textEnd == checked->size ? AddAtEnd(log, *checked, line)
                                                  : AddBeforeTail(log, *checked, line);
    } else {
        after = Rewrite(log, line, whole, linesBefore);
    }
    if (whole)
        state.Remember(after);
    return after.lines;
}

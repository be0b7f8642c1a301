// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/attempt_file.h"

#include "engine/log/attempt_record.h"
#include "engine/log/locked_log.h"
#include "engine/log/log_place.h"
#include "engine/log/shared_directory.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/errno_values.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/lock_wait.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/record_lock.h"
#include "platform/sysutils/sys_error_message.h"
#include "platform/sysutils/trusted_open.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Why no row went in, in words for the administrator.
struct Refusal {
    std::string reason;
};

// A read or write of the locked record refused with EACCES: as for the log
// (lock_not_held.h), another holds the lock on the server though this client
// granted it, so the row is tried again with the lock taken anew.
struct LockNotHeld {};

[[noreturn]] void Refuse(int error) {
    throw Refusal{SysErrorMessage(error)};
}

[[noreturn]] void RefuseIo(int error) {
    if (error == EACCES)
        throw LockNotHeld{};
    Refuse(error);
}

const std::string RecordFileName(AttemptRecordName);

// The record open for reading and writing, made where none is. Nothing but a
// regular file with one name is taken: a pipe is never waited on, a directory
// or a link to another's file never written through.
UniqueFd OpenRecord(int directory) {
    constexpr int Flags = O_RDWR | O_NONBLOCK | O_NOCTTY;
    UniqueFd file(OpenTrusted(directory, RecordFileName, Flags));
    if (file.Get() < 0 && errno == ENOENT) {
        file = UniqueFd(
            OpenAt(directory, RecordFileName, Flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
        if (file.Get() >= 0)
            ShareWithTheDirectorysGroup(directory, file.Get());
    }
    if (file.Get() < 0)
        Refuse(errno);
    FileFacts info;
    if (!ReadFileFacts(file.Get(), info))
        Refuse(errno);
    if (!info.regular)
        throw Refusal{"not a regular file"};
    if (info.links != 1)
        throw Refusal{"the file has more than one name (a hard link)"};
    KeepAccessTime(file.Get(), info.ownedByAccount, O_NONBLOCK);
    return file;
}

off_t FreshSizeOf(int fd) {
    FileFacts info;
    if (!ReadFreshFileFacts(fd, info))
        Refuse(errno);
    return info.size;
}

// Where the next row goes in a record of `size` bytes: after the last line
// break, or at 0 when the file holds no more than the start of the header (one
// just made, or whose header a crash cut short).
off_t WhereTheRowGoes(int fd, off_t size) {
    const std::string_view header = AttemptRecordHeader();
    std::string start(header.size(), '\0');
    const ssize_t got = ReadAt(fd, start.data(), start.size(), 0);
    if (got < 0)
        RefuseIo(errno);
    start.resize(static_cast<std::size_t>(got));
    if (size <= static_cast<off_t>(header.size()) && header.starts_with(start))
        return 0;
    if (start != header)
        throw Refusal{"not an attempt record: its first row is not the record's header"};
    // Back from the end to the last break, a piece at a time; the header ends
    // with one.
    constexpr off_t Piece = 4096;
    std::string piece;
    for (off_t end = size;;) {
        const off_t from = std::max(static_cast<off_t>(header.size()) - 1, end - Piece);
        piece.resize(static_cast<std::size_t>(end - from));
        const ssize_t read = ReadAt(fd, piece.data(), piece.size(), from);
        if (read < 0)
            RefuseIo(errno);
        if (read != static_cast<ssize_t>(piece.size()))
            Refuse(EIO);
        if (const std::size_t lf = piece.rfind('\n'); lf != std::string::npos)
            return from + static_cast<off_t>(lf) + 1;
        end = from;
    }
}

// The record opened and locked, for its row.
UniqueFd LockRecord(const LockedLog& log) {
    UniqueFd file = OpenRecord(log.Directory());
    try {
        LockWholeFile(file.Get(), LockKind::Exclusive, AttemptRecordLockWait, log.FileSystem());
    } catch (const EOSError& e) {
        if (e.Code() == EWOULDBLOCK)
            throw Refusal{"another kept it locked for the whole wait"};
        Refuse(e.Code());
    }
    return file;
}

// The row written at the end of the record locked as `file`. Its size is asked
// of the file's server: the record may have been opened before the copy that
// held its lock last wrote its row, and a share's client then still has the
// size from the open (a row written over the last one, in an SMB burst).
void WriteRow(int file, std::string_view row) {
    const off_t size = FreshSizeOf(file);
    const off_t at = WhereTheRowGoes(file, size);
    // A torn row goes before the new one is written, so that no reader ever
    // sees the new row run on from it.
    if (at < size && SetFileLength(file, at) != 0)
        Refuse(errno);
    std::string bytes;
    if (at == 0)
        bytes = AttemptRecordHeader();
    bytes += row;
    const int error = WriteAllAt(file, bytes, at);
    if (error != 0) {
        // The row out again, so that no torn row waits for the next append.
        [[maybe_unused]] const int uncut = SetFileLength(file, at);
        RefuseIo(error);
    }
    // No flush of its own: the line is on the disk already, and a second
    // flush would double the append's cost. A kill loses nothing the kernel
    // holds; a power cut may cost the rows of the last half-minute, never a line.
}

// The row, written through `file` when it is locked already, and tried again
// with the lock taken anew while the lock turns out not to be held, within the
// record's wait.
void AddRowOnceHeld(const LockedLog& log, std::string_view row, UniqueFd file) {
    const auto deadline = std::chrono::steady_clock::now() + AttemptRecordLockWait;
    std::optional<LockWait> wait;
    for (;;) {
        try {
            if (file.Get() < 0)
                file = LockRecord(log);
            WriteRow(file.Get(), row);
            return;
        } catch (const LockNotHeld&) {
            file = UniqueFd();
            if (std::chrono::steady_clock::now() >= deadline)
                Refuse(EACCES);
        }
        if (!wait)
            wait.emplace();
        wait->Pause();
    }
}

std::string RecordPath(const LockedLog& log) {
    const std::string& logPath = log.Path();
    return DirectoryPart(logPath) + RecordFileName;
}

// Says once in a process why a row stayed out.
void SayNoRow(const LockedLog& log, const std::string& reason) {
    static bool told = false;
    if (!told)
        std::fprintf(stderr, "fiztest: no attempt record written to \"%s\": %s\n",
                     RecordPath(log).c_str(), reason.c_str());
    told = true;
}

// Runs `step`, turning what it throws into the reason said on standard error.
template <typename Step> void Guarded(const LockedLog& log, Step step) noexcept {
    std::string reason;
    try {
        step();
        return;
    } catch (const Refusal& refusal) {
        reason = refusal.reason;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    SayNoRow(log, reason);
}

} // namespace

bool AttemptRecordKept() {
    const char* off = std::getenv("FIZTEST_NO_ATTEMPT_RECORD");
    return off == nullptr || *off == '\0';
}

PendingAttemptRow LockAttemptRecord(const LockedLog& log) noexcept {
    PendingAttemptRow pending;
    Guarded(log, [&] {
        pending.file = LockRecord(log);
        pending.refused = false;
    });
    return pending;
}

void AddAttemptRow(const LockedLog& log, PendingAttemptRow pending,
                   const AttemptRecord& record) noexcept {
    if (pending.refused)
        return;
    Guarded(log, [&] { AddRowOnceHeld(log, AttemptRecordRow(record), std::move(pending.file)); });
}

void AddAttemptRecord(const LockedLog& log, const AttemptRecord& record) noexcept {
    AddAttemptRow(log, LockAttemptRecord(log), record);
}

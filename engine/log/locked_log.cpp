// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/locked_log.h"

#include "engine/log/lock_not_held.h"
#include "engine/log/log_place.h"
#include "platform/sysutils/e_f_create_error.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/e_write_error.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/halt.h"
#include "platform/sysutils/lock_wait.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/record_lock.h"
#include "platform/sysutils/trusted_open.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

const std::string DirectoryName(LogDirectoryName);
const std::string FileName(LogFileName);

bool MeansMissing(int errorCode) {
    return errorCode == ENOENT || errorCode == ENOTDIR;
}

// An open refused for a sharing violation: on a share, another machine (a
// Windows copy of the program) holds the log open and refuses other writers
// while it appends. The Linux SMB client reports the server's
// STATUS_SHARING_VIOLATION, and SMB1's ERRbadshare, as EBUSY; ETXTBSY is the
// value proposed for it since. Like another copy's lock, it passes.
bool MeansSharingRefused(int errorCode) {
    return errorCode == EBUSY || errorCode == ETXTBSY;
}

// No log, no line: the designed way out, as for a close before any press.
[[noreturn]] void HaltForMissingLog() {
    Halt();
}

UniqueFd OpenDirectory(const std::string& drive, const std::string& path) {
    UniqueFd directory = OpenLogDirectory(drive);
    if (directory.Get() < 0 && MeansMissing(errno))
        HaltForMissingLog();
    if (directory.Get() < 0)
        throw EFOpenError(path, errno);
    return directory;
}

// The log opened for reading and writing, or none (-1) for a sharing violation,
// which the caller waits out. When the open is refused otherwise, an open for
// reading tells a log that can't be read from one that can't be written; only
// the first is the open error that a reader of the log would get too.
UniqueFd OpenForAppend(int directory, const std::string& path, FileFacts& info) {
    constexpr int Flags = O_NONBLOCK | O_NOCTTY;
    UniqueFd file(OpenTrusted(directory, FileName, O_RDWR | Flags));
    if (file.Get() < 0) {
        const int writeError = errno;
        if (MeansMissing(writeError))
            HaltForMissingLog();
        if (MeansSharingRefused(writeError))
            return file;
        if (writeError == EACCES || writeError == EPERM || writeError == EROFS) {
            const UniqueFd reading(OpenTrusted(directory, FileName, O_RDONLY | Flags));
            FileFacts facts;
            if (reading.Get() >= 0 && ReadFileFacts(reading.Get(), facts) && facts.links > 1)
                throw EFOpenError(path, EMLINK);
            if (reading.Get() >= 0)
                throw EFCreateError(path, writeError);
            if (MeansMissing(errno))
                HaltForMissingLog();
            throw EFOpenError(path, errno);
        }
        throw EFOpenError(path, writeError);
    }
    if (!ReadFileFacts(file.Get(), info))
        throw EFOpenError(path, errno);
    if (!info.regular)
        throw EFOpenError(path, EINVAL);
    // A log with a second name may be someone's private file linked in where a
    // student can write: nothing is read or written through it.
    if (info.links != 1)
        throw EFOpenError(path, EMLINK);
    KeepAccessTime(file.Get(), info.ownedByAccount, O_NONBLOCK);
    return file;
}

// Whether a name's own facts (ReadFactsAt's) show the file `expected`, not a
// link to it.
bool IsWithoutLink(const FileFacts& named, const FileFacts& expected) {
    return !named.link && SameFile(named, expected);
}

// Whether the log's place, looked up as at the open with links followed by
// their rules, still names the file `locked`.
bool StillInPlaceByLinks(const std::string& drive, const FileFacts& locked) {
    const UniqueFd directory = OpenLogDirectory(drive);
    if (directory.Get() < 0)
        return false;
    const UniqueFd named(OpenTrusted(directory.Get(), FileName, O_PATH));
    FileFacts now;
    return named.Get() >= 0 && ReadFileFacts(named.Get(), now) && SameFile(now, locked);
}

// Whether the log's place still names the file `locked` (its facts at the open)
// in the directory open at `directory`: another copy may have replaced or
// removed either while this one waited for the lock. Where neither name on the
// way is a link, their facts tell without opening them again.
bool StillInPlace(const std::string& drive, int directory, const FileFacts& locked) {
    // The drive's own path is followed as at the open; its last name, the
    // directory's, is not.
    FileFacts opened, place, log;
    if (ReadFileFacts(directory, opened) && ReadFactsOfPath(drive + "/" + DirectoryName, place) &&
        IsWithoutLink(place, opened) && ReadFactsAt(directory, FileName, log) &&
        IsWithoutLink(log, locked))
        return true;
    return StillInPlaceByLinks(drive, locked);
}

} // namespace

LockedLog::LockedLog(const std::string& drive, const std::string& path,
                     std::chrono::steady_clock::time_point deadline)
    : path_(path) {
    // The pauses between opens refused for a sharing violation, spent as a wait
    // for the lock is.
    std::optional<LockWait> sharingWait;
    for (;;) {
        directory_ = OpenDirectory(drive, path);
        FileFacts opened;
        file_ = OpenForAppend(directory_.Get(), path, opened);
        if (file_.Get() < 0) {
            // Refused for the whole wait, as a lock kept past it: the share's
            // failure, for which the line is held.
            if (std::chrono::steady_clock::now() >= deadline)
                throw EFOpenError(path, EAGAIN);
            if (!sharingWait)
                sharingWait.emplace();
            sharingWait->Pause();
            continue;
        }
        fileSystem_ = FileSystemKindOf(file_.Get());
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        try {
            locked_ = LockWholeFile(file_.Get(), LockKind::Exclusive,
                                    std::max(left, std::chrono::milliseconds::zero()),
                                    fileSystem_) == LockOutcome::Taken;
        } catch (const EOSError& e) {
            throw EFOpenError(path, e.Code());
        }
        if (StillInPlace(drive, directory_.Get(), opened))
            return;
    }
}

void LockedLog::ThrowReadError(int error) const {
    if (error == EACCES)
        throw ELockNotHeld(path_, false);
    throw EFOpenError(path_, error);
}

void LockedLog::ThrowWriteError(int error) const {
    if (error == EACCES)
        throw ELockNotHeld(path_, true);
    throw EWriteError(error);
}

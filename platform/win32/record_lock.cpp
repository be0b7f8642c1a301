// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-file lock on Windows: LockFileEx from the first byte over the
// largest range it takes, on the handle under the descriptor. It belongs to that
// handle, so two opens in one process exclude each other as open file
// description locks do; a Linux machine's record lock on the same file of a
// share and this one exclude each other as well. Windows' locks are mandatory:
// while one is held, another open's reads and writes of the file fail
// (ERROR_LOCK_VIOLATION, EACCES to the engine). Closing the handle releases it.
#include "platform/sysutils/record_lock.h"

#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/errno_values.h"
#include "platform/sysutils/lock_wait.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/system_error.h"

namespace {

// One try. 0, EWOULDBLOCK (held by another), EOPNOTSUPP for a file system with
// no locks, or the errno value of the system's error.
int TryLock(HANDLE file, LockKind kind) {
    OVERLAPPED from{};
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY |
                        (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : DWORD{0});
    if (::LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &from))
        return 0;
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return EWOULDBLOCK;
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        return EOPNOTSUPP;
    return ErrnoFromWindowsError(error);
}

} // namespace

LockOutcome LockWholeFile(int fd, LockKind kind, std::chrono::milliseconds wait,
                          const FileSystemKind&) {
    return LockWholeFile(fd, kind, wait);
}

LockOutcome LockWholeFile(int fd, LockKind kind, std::chrono::milliseconds wait) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        throw EOSError(EBADF);
    int error = TryLock(file, kind);
    if (error == EWOULDBLOCK) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        LockWait lockWait;
        while (error == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
            lockWait.Pause();
            error = TryLock(file, kind);
        }
    }
    if (error == 0)
        return LockOutcome::Taken;
    if (error == EOPNOTSUPP)
        return LockOutcome::NoLockService;
    throw EOSError(error);
}

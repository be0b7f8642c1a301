// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/record_lock.h"

#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/lock_wait.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>

// NFS and SMB clients revalidate a file's cached data when a lock on it is taken
// and flush their writes before it is released; on NFS the lock also drops the
// file's cached pages (ForgetCachedData), and on SMB a refused try is undone
// (ForgetRefusedTry). Where the kernel has no open file description locks, the
// classic per-process lock stands in.

namespace {

// One try. 0, EWOULDBLOCK (held by another), or the system's errno.
int TryLock(int fd, LockKind kind) {
    // Kernels without open file description locks refuse the command with EINVAL;
    // from then on the process uses classic locks.
    static std::atomic<bool> ofdRefused{false};
    struct flock lock {};
    lock.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // to the end of the file, however far it grows
    for (;;) {
        const bool ofd = !ofdRefused.load(std::memory_order_relaxed);
        if (::fcntl(fd, ofd ? F_OFD_SETLK : F_SETLK, &lock) == 0)
            return 0;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (ofd && error == EINVAL) {
            ofdRefused.store(true, std::memory_order_relaxed);
            continue;
        }
        return error == EACCES || error == EAGAIN ? EWOULDBLOCK : error;
    }
}

// The Linux SMB client (6.1) lets two processes that open a file with the same
// flags share one handle on the server. While it holds a lease that lets it
// keep locks to itself, it enters a lock in that handle's list before the
// kernel's own check of the other processes' locks, and leaves the entry there
// when that check refuses the lock. The entry bears the refused process's id:
// every other process's read or write of the file, and its lock through
// another handle, then fails with EACCES, as if the refused one held the lock,
// until that process unlocks through the handle; a process that ends first
// leaves the entry for as long as any open keeps the handle, so that a whole
// machine is locked out while no process there holds the lock. A classic
// unlock after the refused try takes out this process's entries and nothing
// else: the process holds no classic lock on the file, and the client matches
// such an unlock to the process (an open file description unlock would take
// out every entry of the shared handle, another process's held lock among them).
void ForgetRefusedTry(int fd) {
    struct flock unlock {};
    unlock.l_type = F_UNLCK;
    unlock.l_whence = SEEK_SET;
    while (::fcntl(fd, F_SETLK, &unlock) != 0 && errno == EINTR) {
    }
}

// The NFS client makes a lock the point where it revalidates the file's cache,
// but not while it holds a read delegation for the file. The Linux server hands
// one to a client whose own processes have the file open for writing, and the
// open that brings it can also bring the size another machine's write left: the
// cached page that ended the file before then reads as zeros up to the new end.
// So, once locked, the file's clean cached pages are dropped and the reads that
// follow come from the server. Elsewhere the lock alone keeps the cache
// coherent, and a local file keeps its cache.
void ForgetCachedData(int fd) {
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

} // namespace

LockOutcome LockWholeFile(int fd, LockKind kind, std::chrono::milliseconds wait) {
    return LockWholeFile(fd, kind, wait, FileSystemKindOf(fd));
}

LockOutcome LockWholeFile(int fd, LockKind kind, std::chrono::milliseconds wait,
                          const FileSystemKind& fileSystem) {
    auto tryLock = [&] {
        const int error = TryLock(fd, kind);
        if (error == EWOULDBLOCK && fileSystem.smb)
            ForgetRefusedTry(fd);
        return error;
    };
    int error = tryLock();
    if (error == EWOULDBLOCK) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        LockWait lockWait;
        while (error == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
            lockWait.Pause();
            error = tryLock();
        }
    }
    if (error == 0) {
        if (fileSystem.nfs)
            ForgetCachedData(fd);
        return LockOutcome::Taken;
    }
    if (error == ENOLCK || error == EOPNOTSUPP)
        return LockOutcome::NoLockService;
    throw EOSError(error);
}

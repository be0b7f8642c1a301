// SPDX-License-Identifier: GPL-3.0-or-later
// A whole-file fcntl record lock on an open file, taken by non-blocking tries
// until a deadline (the pauses between tries are lock_wait.h's). A record lock on
// the file itself is what NFS and SMB clients forward to the server and tie their
// cache to, and an open file description lock, where the kernel has them,
// belongs to one open of the file, so that two opens in one process exclude each
// other. What the lock guards is left to the caller.
#pragma once

#include <chrono>

struct FileSystemKind;

enum class LockKind { Shared, Exclusive };

enum class LockOutcome {
    Taken,
    // The file system has no lock service (ENOLCK, EOPNOTSUPP), as an NFSv3
    // mount without its lock daemon. The caller goes on without the lock, as
    // programs that never lock do. (An SMB mount with nobrl is not one of
    // these: it grants every lock on the client alone, so the lock is taken
    // and excludes nobody on another machine.)
    NoLockService,
};

// Locks the whole of the file open at `fd` (open for reading for a shared lock,
// for writing for an exclusive one). Throws EOSError: EWOULDBLOCK when another
// holder kept the lock for the whole wait, any other errno as the system gave it.
// The lock is released when the descriptor is closed.
LockOutcome LockWholeFile(int fd, LockKind kind, std::chrono::milliseconds wait);
// The same for a file whose file system's kind is known (file_facts.h), which
// spares the question of it.
LockOutcome LockWholeFile(int fd, LockKind kind, std::chrono::milliseconds wait,
                          const FileSystemKind& fileSystem);

// SPDX-License-Identifier: GPL-3.0-or-later
// A whole-file fcntl record lock on an open file, taken by non-blocking tries at
// short, slightly jittered intervals until a deadline. A record lock on the file
// itself is what network file systems forward to the server and tie their cache
// to: NFS and SMB clients revalidate a file's cached data when a lock on it is
// taken and flush their writes before it is released; on NFS, taking the lock
// also drops the file's cached pages, which the client would otherwise trust
// while it holds a read delegation. Open file description locks are used where
// the kernel has them, so that a lock belongs to one open of the file and two
// opens in one process exclude each other; elsewhere the classic per-process
// lock stands in. What the lock guards is left to the caller.
#pragma once

#include <chrono>
#include <random>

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

// What the process does while it waits for a lock that another holds: told when a
// wait begins and ends, and asked to let each pause between two tries pass. The
// window's layer installs one that keeps the window painting and refuses input,
// so the program looks busy rather than hung; without one the thread sleeps.
class LockWaitObserver {
public:
    virtual ~LockWaitObserver() = default;
    virtual void WaitBegins() = 0;
    // Returns after about `span`.
    virtual void Pause(std::chrono::microseconds span) = 0;
    virtual void WaitEnds() = 0;
};

// A wait for a lock across several tries. The observer is told that it begins
// when the object is made and that it ends when the object goes; each Pause()
// lasts the next of a row of short pauses that grow to a ceiling, with a little
// jitter. LockWholeFile waits with one; so does a caller that starts its work
// over when a lock it was granted turns out not to be held.
class LockWait {
public:
    LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;
    ~LockWait();
    void Pause();

private:
    LockWaitObserver* observer_;
    std::minstd_rand random_;
    std::chrono::microseconds pause_;
};

// Installs the observer for every later wait of the process (nullptr: plain
// sleeps). The observer must outlive its use.
void SetLockWaitObserver(LockWaitObserver* observer);

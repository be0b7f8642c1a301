// A whole-file fcntl record lock on an open file, taken by non-blocking tries at
// short, slightly jittered intervals until a deadline. A record lock on the file
// itself is what network file systems forward to the server and tie their cache
// to: NFS and SMB clients revalidate a file's cached data when a lock on it is
// taken and flush their writes before it is released. Open file description
// locks are used where the kernel has them, so that a lock belongs to one open
// of the file and two opens in one process exclude each other; elsewhere the
// classic per-process lock stands in. What the lock guards is left to the caller.
#pragma once

#include <chrono>

enum class LockKind { Shared, Exclusive };

enum class LockOutcome {
    Taken,
    // The file system has no lock service (ENOLCK, EOPNOTSUPP): an NFSv3 mount
    // without its lock daemon, an SMB mount with nobrl. The caller goes on
    // without the lock, as programs that never lock do.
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

// Installs the observer for every later wait of the process (nullptr: plain
// sleeps). The observer must outlive its use.
void SetLockWaitObserver(LockWaitObserver* observer);

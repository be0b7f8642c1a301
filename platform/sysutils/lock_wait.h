// SPDX-License-Identifier: GPL-3.0-or-later
// A wait for a lock across several tries: a row of short pauses that grow to a
// ceiling, with a little jitter, spent as the installed observer
// (lock_wait_observer.h) would, or asleep. LockWholeFile waits with one; so does
// a caller that starts its work over when a lock it was granted turns out not to
// be held. Making the tries, and the deadline, are left to the caller.
#pragma once

#include "platform/sysutils/lock_wait_observer.h"

#include <chrono>
#include <random>

// The observer is told that the wait begins when the object is made and that it
// ends when the object goes; each Pause() lasts the next pause of the row.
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

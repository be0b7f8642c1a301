// SPDX-License-Identifier: GPL-3.0-or-later
// What the process does while it waits for a lock that another holds: told when a
// wait begins and ends, and asked to let each pause between two tries pass. The
// window's layer installs one that keeps the window painting and refuses input,
// so the program looks busy rather than hung; without one the thread sleeps. The
// length of each pause is the wait's (lock_wait.h).
#pragma once

#include <chrono>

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

// The observer installed now, or nullptr.
LockWaitObserver* InstalledLockWaitObserver();

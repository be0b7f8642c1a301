// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/lock_wait_observer.h"

#include <atomic>

namespace {

// One process-wide atomic pointer lets threads install and fetch the observer without a lock; it
// owns nothing.
std::atomic<LockWaitObserver*> installed{nullptr};

} // namespace

void SetLockWaitObserver(LockWaitObserver* observer) {
    installed.store(observer);
}

LockWaitObserver* InstalledLockWaitObserver() {
    return installed.load();
}

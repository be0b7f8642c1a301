// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/lock_wait.h"

#include <algorithm>
#include <thread>

#include <unistd.h>

namespace {

// The first pause is short, as a holder mostly lets go within milliseconds; the
// pause then grows to a ceiling. On a network share each try costs the server
// and the client a round trip, which the holder's own calls queue behind: in a
// class's burst the waiters' tries slowed every holder, and with a crowd of
// waiters one of them still tries soon after the holder lets go. The jitter
// keeps copies that started together from trying in step.
constexpr std::chrono::microseconds FirstPause{500};
constexpr std::chrono::microseconds LongestPause{100'000};

} // namespace

LockWait::LockWait()
    : observer_(InstalledLockWaitObserver()),
      random_(static_cast<unsigned>(::getpid()) ^ std::random_device{}()), pause_(FirstPause) {
    if (observer_ != nullptr)
        observer_->WaitBegins();
}

LockWait::~LockWait() {
    if (observer_ != nullptr)
        observer_->WaitEnds();
}

void LockWait::Pause() {
    std::uniform_int_distribution<long> jitter(pause_.count() * 3 / 4, pause_.count() * 5 / 4);
    const std::chrono::microseconds span(jitter(random_));
    if (observer_ != nullptr)
        observer_->Pause(span);
    else
        std::this_thread::sleep_for(span);
    pause_ = std::min(pause_ * 2, LongestPause);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The window's waits, which keep it painted while input waits until the work is
// done: work that may block in the kernel (the log's append on a share whose
// server is away) runs on a thread of its own, with the busy cursor after a
// moment and later a note in Russian that the program waits for the log's
// server; a wait for another copy's lock on the log (record_lock.h) shows the
// busy cursor. What the work does is the caller's; its exception is thrown
// again on the window's thread.
#pragma once

#include "platform/window/session_end.h"

#include <chrono>
#include <functional>
#include <future>
#include <utility>

// Handles the window's events other than input until `ready` (asked with a
// bound on how long it may wait) says the work is done.
void WaitWithoutFreezing(const std::function<bool(std::chrono::milliseconds)>& ready);

// Runs `work` on a thread of its own and returns what it returns. Inside exit()
// it runs on this one: nothing is painted any more, and a halt from another
// thread would wait for the exit under way.
template <typename Work> auto RunWithoutFreezing(Work work) {
    if (SessionEnd::ExitUnderWay())
        return work();
    auto result = std::async(std::launch::async, std::move(work));
    WaitWithoutFreezing([&result](std::chrono::milliseconds within) {
        return result.wait_for(within) == std::future_status::ready;
    });
    return result.get();
}

// For every later lock wait of the process; the application object calls it.
void InstallBusyLockWait();

// SPDX-License-Identifier: GPL-3.0-or-later
// Work that may block in the kernel, as the result log's append does on a
// share whose server is away, run on a thread of its own while the window's
// thread keeps it painted: after a moment the busy cursor shows, a little
// later a note in Russian says that the program waits for the log's server,
// and input waits until the work is done, as during a wait for the log's lock
// (lock_wait.h). What the work does is the caller's; its exception is thrown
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

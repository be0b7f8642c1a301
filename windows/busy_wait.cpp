// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/busy_wait.h"

#include "platform/sysutils/lock_wait_observer.h"

#include <windows.h>

namespace {

class BusyLockWait : public LockWaitObserver {
public:
    void WaitBegins() override { previous_ = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT)); }

    // Paint messages (and the system's sent messages, which the wait
    // dispatches) are handled for the length of the pause; input is not
    // removed from the queue.
    void Pause(std::chrono::microseconds span) override {
        const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(span.count() / 1000);
        for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64()) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now),
                                        QS_PAINT | QS_SENDMESSAGE);
            MSG message;
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
                ::DispatchMessageW(&message);
        }
    }

    void WaitEnds() override { ::SetCursor(previous_); }

private:
    HCURSOR previous_ = nullptr;
};

} // namespace

void InstallBusyLockWait() {
    static BusyLockWait wait;
    SetLockWaitObserver(&wait);
}

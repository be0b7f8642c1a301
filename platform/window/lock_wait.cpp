// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/lock_wait.h"

#include "platform/sysutils/lock_wait_observer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <thread>

namespace {

// Only the window's thread touches the window; an append run on a thread of
// its own (blocking_call.h) just sleeps, while the window's thread shows the
// wait.
bool OnWindowThread() {
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

class BusyLockWait : public LockWaitObserver {
public:
    void WaitBegins() override {
        if (OnWindowThread())
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }

    // Events other than input are handled for the length of the pause, so the
    // window repaints; clicks, keys and closes stay queued until the append is
    // done, and so do socket notifiers, which bring the session's end, so no
    // handler runs inside the append that waits.
    void Pause(std::chrono::microseconds span) override {
        if (!OnWindowThread()) {
            std::this_thread::sleep_for(span);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
        const qint64 limit = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
        QCoreApplication::processEvents(flags, static_cast<int>(limit));
        const auto left = span - std::chrono::microseconds(clock.nsecsElapsed() / 1000);
        if (left > std::chrono::microseconds::zero())
            std::this_thread::sleep_for(left);
    }

    void WaitEnds() override {
        if (OnWindowThread())
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

void InstallBusyLockWait() {
    static BusyLockWait wait;
    SetLockWaitObserver(&wait);
}

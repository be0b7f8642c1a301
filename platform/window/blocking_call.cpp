// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/blocking_call.h"

#include "platform/sysutils/lock_wait_observer.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QWidget>

#include <memory>
#include <thread>

namespace {

// A local lock wait or a busy disk takes less than these; a server that is away
// takes far more.
constexpr qint64 CursorAfterMs = 200;
constexpr qint64 NoteAfterMs = 2000;

// Input and socket notifiers (which bring the session's end) stay queued, so
// that no handler runs inside the work.
void HandleAllButInput(int ms) {
    QCoreApplication::processEvents(
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, ms);
}

// The note, over the middle of the window that is active.
std::unique_ptr<QLabel> ShowNote() {
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr)
        return nullptr;
    auto note = std::make_unique<QLabel>(QStringLiteral("Ожидание сервера с журналом…"), window);
    note->setAccessibleName(note->text());
    note->setFrameShape(QFrame::Box);
    note->setFrameShadow(QFrame::Plain);
    note->setMargin(8);
    note->setAutoFillBackground(true);
    note->adjustSize();
    note->move((window->width() - note->width()) / 2, (window->height() - note->height()) / 2);
    note->show();
    note->raise();
    return note;
}

// Only the window's thread touches the window; an append on a thread of its own
// just sleeps through the lock's pauses.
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

    void Pause(std::chrono::microseconds span) override {
        if (!OnWindowThread()) {
            std::this_thread::sleep_for(span);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        HandleAllButInput(
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count()));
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

void WaitWithoutFreezing(const std::function<bool(std::chrono::milliseconds)>& ready) {
    QElapsedTimer clock;
    clock.start();
    bool busy = false;
    std::unique_ptr<QLabel> note;
    while (!ready(std::chrono::milliseconds(20))) {
        if (!busy && clock.elapsed() >= CursorAfterMs) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            busy = true;
        }
        if (!note && clock.elapsed() >= NoteAfterMs)
            note = ShowNote();
        HandleAllButInput(20);
    }
    note.reset();
    if (busy)
        QApplication::restoreOverrideCursor();
}

void InstallBusyLockWait() {
    static BusyLockWait wait;
    SetLockWaitObserver(&wait);
}

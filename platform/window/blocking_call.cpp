// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/blocking_call.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// A local lock wait or a busy disk takes less than these; a server that is away
// takes far more.
constexpr qint64 CursorAfterMs = 200;
constexpr qint64 NoteAfterMs = 2000;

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

} // namespace

void WaitWithoutFreezing(const std::function<bool(std::chrono::milliseconds)>& ready) {
    QElapsedTimer clock;
    clock.start();
    bool busy = false;
    std::unique_ptr<QLabel> note;
    // Input and socket notifiers (which bring the session's end) stay queued,
    // so that no handler runs while the work is under way.
    const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    while (!ready(std::chrono::milliseconds(20))) {
        if (!busy && clock.elapsed() >= CursorAfterMs) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            busy = true;
        }
        if (!note && clock.elapsed() >= NoteAfterMs)
            note = ShowNote();
        QCoreApplication::processEvents(flags, 20);
    }
    note.reset();
    if (busy)
        QApplication::restoreOverrideCursor();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_events.h"

#include "platform/window/application.h"

#include <QCloseEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The frame a window manager adds, in the window's own pixels.
constexpr QMargins kFrameAllowance(4, 30, 4, 4);

} // namespace

WindowEvents::WindowEvents(QWidget* window, std::function<void()> onFirstActivation,
                           std::function<void()> onClose)
    : QObject(window), window_(window), onFirstActivation_(std::move(onFirstActivation)),
      onClose_(std::move(onClose)) {
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->installEventFilter(this);
    if (FiztestApplication* app = FiztestApplication::instance())
        connect(app, &FiztestApplication::SessionEnding, this, &WindowEvents::EndSession);
}

bool WindowEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (!activated_) {
            activated_ = true;
            RunGuarded(onFirstActivation_);
        }
        break;
    case QEvent::Show:
        Shown();
        break;
    case QEvent::Close:
        if (!Close()) {
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void WindowEvents::Shown() {
    closed_ = false;
    // Qt asks for a window-menu button with every close button, which xfwm4
    // draws as the icon left of the caption; the native window isn't mapped
    // yet at Show.
    QWindow* handle = window_->windowHandle();
    if (handle && (handle->flags() & Qt::WindowSystemMenuHint))
        handle->setFlags(handle->flags() & ~Qt::WindowSystemMenuHint);
    if (!sizeLocked_) {
        sizeLocked_ = true;
        window_->setFixedSize(window_->size());
        if (CanActivateWindows())
            window_->activateWindow();
    }
}

bool WindowEvents::Close() {
    // A close while the session manager saves the session is the logout's.
    const bool sessionEnding = qApp->isSavingSession();
    // One close at a time: the handler's append may wait for the log's server.
    if (closing_)
        return false;
    closing_ = true;
    const bool done = RunGuarded(onClose_);
    closing_ = false;
    if (done || sessionEnding) {
        closed_ = true;
        return true;
    }
    return false;
}

void WindowEvents::EndSession() {
    if (closing_ || closed_)
        return;
    closing_ = true;
    RunGuarded(onClose_);
    closing_ = false;
    closed_ = true;
}

void PlaceWindow(QWidget& window, const QPoint& position) {
    const QScreen* s = window.screen();
    const qreal scale = s->devicePixelRatio();
    const QRect available = s->availableGeometry();
    const QSize outer = window.size().grownBy(kFrameAllowance);
    // The window moves left and up from the position as far as it takes to lie
    // inside the available area.
    QPoint p = s->geometry().topLeft() +
               QPoint(qRound(position.x() / scale), qRound(position.y() / scale));
    p.setX(std::max(available.left(), std::min(p.x(), available.right() + 1 - outer.width())));
    p.setY(std::max(available.top(), std::min(p.y(), available.bottom() + 1 - outer.height())));
    window.move(p);
}

double FitFactor(const QWidget& window) {
    const QScreen* s = window.screen();
    const qreal scale = s->devicePixelRatio();
    const QSizeF available = QSizeF(s->availableGeometry().size()) * scale;
    const QSize outer = window.size().grownBy(kFrameAllowance);
    const qreal fit =
        std::min(available.width() / outer.width(), available.height() / outer.height());
    if (fit >= scale)
        return 1.0;
    // The largest scale that fits, but never below the window's own size.
    return std::min(1.0, std::max(fit, 1.0) / scale);
}

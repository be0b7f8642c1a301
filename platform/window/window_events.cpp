// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_events.h"

#include "platform/window/application.h"
#include "platform/window/guarded_slot.h"
#include "platform/window/qt_start.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Qt asks for a window-menu button with every close button, which xfwm4 draws
// as the icon left of the caption; the native window isn't mapped yet at Show.
void DropWindowMenuButton(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (handle && (handle->flags() & Qt::WindowSystemMenuHint))
        handle->setFlags(handle->flags() & ~Qt::WindowSystemMenuHint);
}

} // namespace

WindowEvents::WindowEvents(QWidget* window, std::function<void()> onFirstActivation,
                           std::function<void()> onClose)
    : QObject(window), window_(window), onFirstActivation_(std::move(onFirstActivation)),
      onClose_(std::move(onClose)) {
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->installEventFilter(this);
    if (FiztestApplication* app = FiztestApplication::instance()) {
        connect(app, &FiztestApplication::SessionEnding, this, &WindowEvents::EndSession);
    }
}

bool WindowEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) {
        return false;
    }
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
    DropWindowMenuButton(window_);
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
    if (closing_ || closed_) {
        return;
    }
    closing_ = true;
    RunGuarded(onClose_);
    closing_ = false;
    closed_ = true;
}

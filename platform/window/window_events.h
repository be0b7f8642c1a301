// SPDX-License-Identifier: GPL-3.0-or-later
// The life of the program's window, as an event filter on it: a dialog frame
// (a caption with the close button alone and no window-menu button, no
// resizing once shown); the window
// takes the input when it first shows; the activation handler runs the first
// time the window becomes active and never again in the run; the close handler
// runs on each close attempt and a close whose handler raised is refused; and
// when the desktop session ends without a close (application.h) the close
// handler runs once more, unless a close went through already or is under way.
// The handlers run guarded (guarded_slot.h); what they do is the window's.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

class WindowEvents : public QObject {
public:
    WindowEvents(QWidget* window, std::function<void()> onFirstActivation,
                 std::function<void()> onClose);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Shown();
    // false when the close is refused.
    bool Close();
    void EndSession();

    QWidget* window_;
    std::function<void()> onFirstActivation_;
    std::function<void()> onClose_;
    bool activated_ = false;
    bool sizeLocked_ = false;
    bool closing_ = false; // the close handler is running
    bool closed_ = false;  // a close went through
};

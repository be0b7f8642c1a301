// SPDX-License-Identifier: GPL-3.0-or-later
// The life of the program's window, as an event filter: a caption with the
// close button alone, no resizing once shown, the input taken at the first
// show; the activation handler runs at the first activation only; the close
// handler runs at each close attempt, and one that raised refuses the close;
// at the session's end it runs once more unless a close went through or is
// under way. The handlers run guarded; what they do is the window's. Where the
// window goes on the screen and at which scale it fits: the window manager's
// frame is unknown before the first show, so a caption and thin borders are
// allowed for; restarting Qt at another scale is application.h's.
#pragma once

#include <QObject>

#include <functional>

class QPoint;
class QWidget;

// The outer frame's top-left to screen pixel position, at any scale, or as near
// as keeps the whole window inside the available area.
void PlaceWindow(QWidget& window, const QPoint& position);

// The factor for Qt's scale at which the window, frame included, fits the
// available area: 1 when it fits, never below 100 % in all.
double FitFactor(const QWidget& window);

class WindowEvents : public QObject {
public:
    WindowEvents(QWidget* window, std::function<void()> onFirstActivation,
                 std::function<void()> onClose);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Shown();
    bool Close(); // false when refused
    void EndSession();

    QWidget* window_;
    std::function<void()> onFirstActivation_;
    std::function<void()> onClose_;
    bool activated_ = false;
    bool sizeLocked_ = false;
    bool closing_ = false;
    bool closed_ = false;
};

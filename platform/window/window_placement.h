// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's window goes on the screen and at which scale it fits
// there. The frame a window manager adds isn't known before the window first
// shows, so a caption bar and thin borders are allowed for. Restarting Qt at
// another scale is application.h's.
#pragma once

class QPoint;
class QWidget;

// Moves the window so that its outer frame's top-left corner is at screen pixel
// position (whatever the scale), or as near it as keeps the whole window inside
// the screen's available area.
void PlaceWindow(QWidget& window, const QPoint& position);

// What Qt's scale must be multiplied by for the whole window, frame included,
// to fit the screen's available area: 1 when it fits, else the largest scale
// that fits over the present one, but never below 100 %.
double FitFactor(const QWidget& window);

// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window goes on the screen and at which scale it fits. The window
// manager's frame is unknown before the first show: a caption and thin borders
// are allowed for. Restarting Qt at another scale is application.h's.
#pragma once

class QPoint;
class QWidget;

// The outer frame's top-left to screen pixel position, at any scale, or as near
// as keeps the whole window inside the available area.
void PlaceWindow(QWidget& window, const QPoint& position);

// The factor for Qt's scale at which the window, frame included, fits the
// available area: 1 when it fits, never below 100 % in all.
double FitFactor(const QWidget& window);

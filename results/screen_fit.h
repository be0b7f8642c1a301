// SPDX-License-Identifier: GPL-3.0-or-later
// A resizable window's first size on a small or scaled screen: the size its
// description gives where that fits the screen's available area, frame
// included, else the largest that fits (at 150 % a 1000 x 680 window would be
// 1500 x 1020 pixels, more than a 1366 x 768 screen). The frame is not known
// before the window first shows, so a caption bar of 30 pixels and borders of 4
// are allowed for. Where it stands is left to the window manager.
#pragma once

class QWidget;

void FitToScreen(QWidget& window);

// What Qt's scale must be multiplied by for the window's least size, frame
// included, to fit the screen's available area: 1 when it fits, else the
// largest scale that fits over the present one, but never below 100 %. Qt's
// scale is set before the application object is made, so the caller starts Qt
// again with it.
double ScaleFactorToFit(const QWidget& window);

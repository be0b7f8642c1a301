// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/screen_fit.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

const QMargins FrameAllowance(4, 30, 4, 4);

} // namespace

void FitToScreen(QWidget& window) {
    const QSize room = window.screen()->availableGeometry().size().shrunkBy(FrameAllowance);
    window.resize(window.size().boundedTo(room));
}

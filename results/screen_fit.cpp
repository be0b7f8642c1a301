// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/screen_fit.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Keeps a window within its screen, by a factor for Qt's scale worked out in device pixels or by
// shrinking the window in logical ones, with this allowance for the frame in both.
const QMargins FrameAllowance(4, 30, 4, 4);

} // namespace

double ScaleFactorToFit(const QWidget& window) {
    const QScreen* screen = window.screen();
    const qreal scale = screen->devicePixelRatio();
    const QSizeF room = QSizeF(screen->availableGeometry().size()) * scale;
    const QSize least = window.minimumSizeHint().grownBy(FrameAllowance);
    const qreal fit = std::min(room.width() / least.width(), room.height() / least.height());
    if (fit >= scale)
        return 1.0;
    // With room for 1366 x 768, a least size of 1008 x 714 and a scale of 1.5, fit is 768 / 714 =
    // 1.076 and the factor 0.717.
    return std::max(fit, 1.0) / scale;
}

void FitToScreen(QWidget& window) {
    const QSize room = window.screen()->availableGeometry().size().shrunkBy(FrameAllowance);
    window.resize(window.size().boundedTo(room));
}

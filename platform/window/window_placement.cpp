// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_placement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The frame a window manager adds, in the window's own pixels.
constexpr QMargins kFrameAllowance(4, 30, 4, 4);

} // namespace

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
    if (fit >= scale) {
        return 1.0;
    }
    // The largest scale that fits, but never below the window's own size.
    return std::min(1.0, std::max(fit, 1.0) / scale);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window goes on the screen, and at which scale it fits there.
#include "platform/vcl/forms.h"

#include <QScreen>

#include <algorithm>

namespace {

// The frame a window manager adds, in the window's own pixels: it isn't known
// before the window is first shown, so a caption bar and thin borders are
// allowed for.
constexpr QMargins kFrameAllowance(4, 30, 4, 4);

} // namespace

void TForm::setOuterPosition(const QPoint& p) {
    designPosition_ = p;
    PlaceOnScreen();
}

double TForm::FitFactor() const {
    const QScreen* s = screen();
    const qreal scale = s->devicePixelRatio();
    const QSizeF available = QSizeF(s->availableGeometry().size()) * scale;
    const QSize outer = size().grownBy(kFrameAllowance);
    const qreal fit =
        std::min(available.width() / outer.width(), available.height() / outer.height());
    if (fit >= scale) {
        return 1.0;
    }
    // The largest scale that fits, but never below the window's own size.
    return std::min(1.0, std::max(fit, 1.0) / scale);
}

void TForm::PlaceOnScreen() {
    const QScreen* s = screen();
    const qreal scale = s->devicePixelRatio();
    const QRect available = s->availableGeometry();
    const QSize outer = size().grownBy(kFrameAllowance);
    // The position is a screen pixel, whatever the scale; the window moves left
    // and up from it as far as it takes to lie inside the available area.
    QPoint p = s->geometry().topLeft() +
               QPoint(qRound(designPosition_.x() / scale), qRound(designPosition_.y() / scale));
    p.setX(std::max(available.left(), std::min(p.x(), available.right() + 1 - outer.width())));
    p.setY(std::max(available.top(), std::min(p.y(), available.bottom() + 1 - outer.height())));
    move(p);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/picture_label.h"

#include <QPainter>

// Replaces QLabel's painting altogether, so alignment, margin and frame have no effect; a null
// pixmap draws nothing.
void PictureLabel::paintEvent(QPaintEvent*) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QPixmap picture = pixmap();
#else
    const QPixmap picture = pixmap(Qt::ReturnByValue);
#endif
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

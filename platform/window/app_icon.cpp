// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/app_icon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon ApplicationIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The 16 VGA colours, which are Qt's global colours; anti-aliasing stays
    // off so that no other colour appears.
    p.setRenderHint(QPainter::Antialiasing, false);

    // Water inside the vessel, with a lighter surface line.
    p.fillRect(5, 14, 22, 14, Qt::blue);
    p.fillRect(5, 14, 22, 1, Qt::cyan);
    // The vessel: open at the top, walls and floor in black.
    p.fillRect(3, 6, 2, 24, Qt::black);
    p.fillRect(27, 6, 2, 24, Qt::black);
    p.fillRect(3, 28, 26, 2, Qt::black);
    // A block half under water, with a white highlight.
    p.fillRect(11, 10, 10, 10, Qt::red);
    p.fillRect(11, 10, 10, 1, Qt::white);
    p.fillRect(11, 19, 10, 1, Qt::darkRed);
    // The upward arrow of the buoyant force, under the block.
    p.fillRect(15, 21, 2, 6, Qt::yellow);
    p.fillRect(13, 21, 6, 1, Qt::yellow);
    p.fillRect(14, 20, 4, 1, Qt::yellow);
    p.fillRect(15, 27, 2, 1, Qt::darkBlue);
    p.end();

    return QIcon(QPixmap::fromImage(image));
}

QIcon OkGlyph() {
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath mark;
    mark.moveTo(2, 9);
    mark.lineTo(7, 14);
    mark.lineTo(16, 4);
    p.setPen(QPen(Qt::darkGreen, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(mark);
    p.end();
    return QIcon(pixmap);
}

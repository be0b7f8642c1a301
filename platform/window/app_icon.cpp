// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/app_icon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The VGA colours the picture uses; anti-aliasing stays off so that no other
// colour appears.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kNavy = 0xFF000080;
constexpr QRgb kMaroon = 0xFF800000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kAqua = 0xFF00FFFF;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

} // namespace

QIcon ApplicationIcon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Water inside the vessel, with a lighter surface line.
    p.fillRect(5, 14, 22, 14, QColor(kBlue));
    p.fillRect(5, 14, 22, 1, QColor(kAqua));
    // The vessel: open at the top, walls and floor in black.
    p.fillRect(3, 6, 2, 24, QColor(kBlack));
    p.fillRect(27, 6, 2, 24, QColor(kBlack));
    p.fillRect(3, 28, 26, 2, QColor(kBlack));
    // A block half under water, with a white highlight.
    p.fillRect(11, 10, 10, 10, QColor(kRed));
    p.fillRect(11, 10, 10, 1, QColor(kWhite));
    p.fillRect(11, 19, 10, 1, QColor(kMaroon));
    // The upward arrow of the buoyant force, under the block.
    p.fillRect(15, 21, 2, 6, QColor(kYellow));
    p.fillRect(13, 21, 6, 1, QColor(kYellow));
    p.fillRect(14, 20, 4, 1, QColor(kYellow));
    p.fillRect(15, 27, 2, 1, QColor(kNavy));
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
    p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(mark);
    p.end();
    return QIcon(pixmap);
}

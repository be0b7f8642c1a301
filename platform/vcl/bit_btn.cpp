// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/bit_btn.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The OK glyph: a green check mark on a transparent 18 x 18 square.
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

} // namespace

TBitBtn::TBitBtn(QWidget* parent) : TControl<QPushButton>(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    // The handler runs here, where Qt delivers the click, so that its error
    // stays out of Qt's signal code.
    connect(this, &QPushButton::clicked, this, [this] { Fire(onClick_); });
}

void TBitBtn::setKind(TBitBtnKind kind) {
    kind_ = kind;
    if (kind == bkOK) {
        if (text().isEmpty()) {
            setText(QStringLiteral("OK"));
        }
        setIconSize(QSize(18, 18));
        setIcon(OkGlyph());
    } else {
        setIcon(QIcon());
    }
}

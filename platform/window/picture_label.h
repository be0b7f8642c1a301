// SPDX-License-Identifier: GPL-3.0-or-later
// The task picture's control: a QLabel that draws its pixmap at its top-left
// corner in its natural size, scaled as QPainter scales it (QLabel's own
// drawing above 100 % rounds the pixels differently). Which picture, the window's.
#pragma once

#include <QLabel>

class PictureLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

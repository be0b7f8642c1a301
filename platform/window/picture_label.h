// SPDX-License-Identifier: GPL-3.0-or-later
// The task picture's control: a QLabel (its pixmap, accessible as a graphic)
// that draws its pixmap at its top-left corner in its natural size, scaled with
// the screen as QPainter scales it; QLabel's own drawing at a scale above 100 %
// rounds the pixels differently. Which picture it shows, and its size, are the
// window's.
#pragma once

#include <QLabel>

class PictureLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a picture of one line of text as a message box of this display draws it:
// the application's default font, window-text black on the given background.
// The end-to-end tests set the ink of a box's message against it to tell which
// message the box shows.
//
//     fiztest_e2e_text_image TEXT #RRGGBB OUT.png
#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TEXT BACKGROUND OUT.png\n", argv[0]);
        return 2;
    }
    const QString text = QString::fromUtf8(argv[1]);
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const int margin = 8;
    QImage image(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 2 * margin,
                 QImage::Format_RGB32);
    image.fill(QColor(QString::fromUtf8(argv[2]))); // "#rrggbb"
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(margin, margin + metrics.ascent(), text);
    painter.end();
    return image.save(QString::fromUtf8(argv[3]), "PNG") ? 0 : 1;
}

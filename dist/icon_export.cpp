// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: saves the program's own application icon, the 32 x 32
// 16-colour picture of ApplicationIcon, as PNG files for the
// hicolor icon theme: OUTDIR/<N>x<N>/apps/NAME.png for each size N given, the
// bigger sizes enlarged pixel for pixel so that no new colour appears.
#include "platform/window/app_icon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTDIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    // Nothing is shown: the picture only needs a platform to make the pixmap, and
    // the build needs no notes about the session it runs in (XDG_RUNTIME_DIR).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "default.warning=false");
    QGuiApplication app(argc, argv);
    const QImage icon = ApplicationIcon().pixmap(32, 32).toImage();

    const QString outdir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size < 32) {
            std::fprintf(stderr, "%s: size %s is below 32\n", argv[0], argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outdir).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
        const QImage image = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!QDir().mkpath(dir) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}

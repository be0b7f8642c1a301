// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/task_pictures.h"

#include "platform/graphics/picture_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

std::string TaskPictureFile(const std::string& path, const QString& programDir) {
    const QString relative = QString::fromStdString(path);
    if (QFileInfo::exists(relative) || QFileInfo(relative).isAbsolute())
        return path;
    // A student started from a terminal in any folder still sees the picture
    // the menu entry's folder would give.
    const QString shipped = programDir + QStringLiteral("/../share/fiztest/") + relative;
    return QFileInfo::exists(shipped) ? shipped.toStdString() : path;
}

void LoadTaskPicture(QLabel& image, const std::string& path) {
    const QPixmap pixmap = QPixmap::fromImage(
        LoadPictureFile(TaskPictureFile(path, QCoreApplication::applicationDirPath())));
    image.setPixmap(pixmap);
    if (pixmap.width() > 0 && pixmap.height() > 0)
        image.resize(pixmap.size());
}

void HideTaskPicture(QLabel& image) {
    image.hide();
}

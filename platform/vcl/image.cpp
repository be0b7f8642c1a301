// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/image.h"

#include "platform/sysutils/e_f_open_error.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cerrno>
#include <cstdint>
#include <span>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TImage::LoadFromFile(const std::string& path) {
    picture_.LoadFromFile(path);
    // Not reached when the load throws, so a failed load leaves the box's size alone too.
    AdoptPicture();
}

void TImage::setPictureResource(const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFOpenError(resourcePath.toStdString(), ENOENT);
    }
    const QByteArray bytes = file.readAll();
    // The suffix is the part after the last dot, without it: ":/task1.jpg" gives "jpg". The span
    // only views the buffer of bytes, which must therefore outlive this call.
    picture_.LoadFromBytes(QFileInfo(resourcePath).suffix().toStdString(),
                           std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size())));
    AdoptPicture();
}

void TImage::AdoptPicture() {
    // An empty picture leaves the box as it was; the left and top never move.
    if (picture_.Width() > 0 && picture_.Height() > 0) {
        resize(picture_.Width(), picture_.Height());
    }
    // Needed even after the resize: a new picture of the same size changes no geometry, so Qt
    // would not repaint by itself.
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_.Image());
}

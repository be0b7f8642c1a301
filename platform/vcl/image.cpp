// SPDX-License-Identifier: GPL-3.0-or-later
// The image control: its picture loaded from a file, from bytes or from a resource
// named in the window description, the box taking the picture's size, and the
// picture painted at its top left.
#include "platform/vcl/controls.h"

#include "platform/sysutils/e_f_open_error.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cerrno>

void TImagePicture::LoadFromFile(const std::string& path) {
    owner_.LoadFromFile(path);
}

void TImagePicture::LoadFromBytes(const std::string& extension,
                                  std::span<const std::uint8_t> bytes) {
    owner_.LoadFromBytes(extension, bytes);
}

const QImage& TImagePicture::Image() const {
    return owner_.picture_.Image();
}

int TImagePicture::Width() const {
    return owner_.picture_.Width();
}

int TImagePicture::Height() const {
    return owner_.picture_.Height();
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TImage::LoadFromFile(const std::string& path) {
    picture_.LoadFromFile(path);
    AdoptPicture();
}

void TImage::LoadFromBytes(const std::string& extension, std::span<const std::uint8_t> bytes) {
    picture_.LoadFromBytes(extension, bytes);
    AdoptPicture();
}

void TImage::setPictureResource(const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFOpenError(resourcePath.toStdString(), ENOENT);
    }
    const QByteArray bytes = file.readAll();
    LoadFromBytes(QFileInfo(resourcePath).suffix().toStdString(),
                  std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size())));
}

void TImage::AdoptPicture() {
    // An empty picture leaves the box as it was; the left and top never move.
    if (picture_.Width() > 0 && picture_.Height() > 0) {
        resize(picture_.Width(), picture_.Height());
    }
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_.Image());
}

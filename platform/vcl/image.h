// SPDX-License-Identifier: GPL-3.0-or-later
// The image control: shows its picture unscaled at its top-left corner and
// takes the size of every picture it receives that has a width and a height,
// keeping its left and top. Reading and decoding the picture are TPicture's;
// which picture to show, and when, is the window's.
#pragma once

#include "platform/graphics/picture.h"

#include <QString>
#include <QWidget>

#include <string>

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    // Replaces the picture only on success; else throws and keeps it.
    void LoadFromFile(const std::string& path);
    // For a .ui: loads a picture kept as a Qt resource (":/task1.jpg"); the
    // extension of the name picks the format. Throws when the resource is missing.
    void setPictureResource(const QString& resourcePath);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AdoptPicture();
    TPicture picture_;
};

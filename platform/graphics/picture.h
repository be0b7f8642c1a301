// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures loaded by file name: the format is chosen by the extension among the
// known graphic classes (JPEG through libjpeg, the platform's bitmaps), the
// file is read and decoded, and only a complete success replaces what the picture
// held. Pictures kept inside the program are decoded when first shown. Showing
// the picture is left to the image control.
#pragma once

#include "platform/graphics/graphic.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class TPicture {
public:
    // Throws EInvalidGraphic, EFOpenError or the format's error; on any failure the
    // picture keeps what it held. A relative path is taken against the current
    // directory.
    void LoadFromFile(const std::string& path);
    // For pictures kept inside the program; extension as in a file name ("jpg").
    // Only what the size needs is read now: the program's own pictures are sound,
    // and the window can open before they are decoded.
    void LoadFromBytes(const std::string& extension, std::span<const std::uint8_t> bytes);

    // An empty image while nothing has been loaded.
    const QImage& Image() const;
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

private:
    std::unique_ptr<TGraphic> graphic_;
};

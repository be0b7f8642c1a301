// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG picture class over libjpeg (see jpeg_decode.h): loading reads the
// header, which gives the size (jpeg_frame.h) and refuses hostile pictures; the
// pixels, gray or RGB at full size, are decoded when first asked for, or at once
// by LoadDecoded. Choosing the format by extension and reading the file are
// left to the picture.
#pragma once

#include "platform/graphics/graphic.h"

#include <vector>

class TJPEGImage : public TGraphic {
public:
    // Throws EJPEG with libjpeg's message number; the picture is kept on failure.
    void LoadFromBytes(std::span<const std::uint8_t> bytes) override;
    void LoadDecoded(std::span<const std::uint8_t> bytes) override;
    const QImage& Image() const override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }

private:
    // The file's bytes until they are decoded.
    mutable std::vector<std::uint8_t> pending_;
    mutable QImage image_;
    int width_ = 0;
    int height_ = 0;
};

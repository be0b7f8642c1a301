// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's bitmap format (".bmp"), decoded by Qt's built-in BMP reader. It
// is among the known formats so that the table is complete; the program's own
// pictures are JPEG.
#pragma once

#include "platform/graphics/graphic.h"

class TBitmap : public TGraphic {
public:
    // Throws EInvalidGraphic "Bitmap image is not valid" for data Qt can't read.
    void LoadFromBytes(std::span<const std::uint8_t> bytes) override;
    const QImage& Image() const override { return image_; }

private:
    QImage image_;
};

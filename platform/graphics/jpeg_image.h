// The JPEG picture class: decodes a whole JPEG file at full size through libjpeg
// (see jpeg_decode.h) into a grayscale or RGB QImage. Choosing the format by
// extension and reading the file are left to the picture.
#pragma once

#include "platform/graphics/graphic.h"

class TJPEGImage : public TGraphic {
public:
    // Throws EJPEG with libjpeg's message number; the image is kept on failure.
    void LoadFromBytes(std::span<const std::uint8_t> bytes) override;
    const QImage& Image() const override { return image_; }
    bool Grayscale() const { return image_.format() == QImage::Format_Grayscale8; }

private:
    QImage image_;
};

// The JPEG picture class over libjpeg (see jpeg_decode.h): loading reads the
// header, which gives the size and refuses hostile pictures; the pixels, gray or
// RGB at full size, are decoded when first asked for or when Decode() is called.
// Choosing the format by extension and reading the file are left to the picture.
#pragma once

#include "platform/graphics/graphic.h"

#include <vector>

class TJPEGImage : public TGraphic {
public:
    // Throws EJPEG with libjpeg's message number; the picture is kept on failure.
    void LoadFromBytes(std::span<const std::uint8_t> bytes) override;
    void Decode() override;
    const QImage& Image() const override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Grayscale() const { return grayscale_; }

private:
    // Returns 0 or libjpeg's message number; on success the data is let go.
    int DecodePending() const;

    // The file's bytes until they are decoded.
    mutable std::vector<std::uint8_t> pending_;
    mutable QImage image_;
    int width_ = 0;
    int height_ = 0;
    bool grayscale_ = false;
};

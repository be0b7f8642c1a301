// The common face of one decoded picture format: it turns a file's bytes into a
// QImage. Choosing the format and reading the file are left to the picture.
#pragma once

#include <QImage>

#include <cstdint>
#include <span>

class TGraphic {
public:
    virtual ~TGraphic() = default;
    // Decodes the whole file's bytes; throws the format's error (EJPEG for JPEG).
    // A failed decode leaves the image as it was.
    virtual void LoadFromBytes(std::span<const std::uint8_t> bytes) = 0;
    virtual const QImage& Image() const = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The common face of one picture format: it reads a file's bytes, knows the
// picture's size from them and gives its pixels as a QImage. Choosing the format
// and reading the file are left to the picture.
#pragma once

#include <QImage>

#include <cstdint>
#include <span>

class TGraphic {
public:
    virtual ~TGraphic() = default;
    // Takes the file's bytes and reads as much as the picture's size needs;
    // throws the format's error (EJPEG for JPEG). A failure leaves the graphic
    // as it was.
    virtual void LoadFromBytes(std::span<const std::uint8_t> bytes) = 0;
    // The same, with the pixels decoded at once, so that data damaged past the
    // header is reported too.
    virtual void LoadDecoded(std::span<const std::uint8_t> bytes) { LoadFromBytes(bytes); }
    // The pixels, decoded on first use where the format defers them; an empty
    // image if that decode fails.
    virtual const QImage& Image() const = 0;
    virtual int Width() const { return Image().width(); }
    virtual int Height() const { return Image().height(); }
};

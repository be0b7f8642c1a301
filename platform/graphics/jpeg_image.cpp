// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/jpeg_image.h"

#include "platform/graphics/e_jpeg.h"
#include "platform/graphics/jpeg_decode.h"
#include "platform/graphics/jpeg_frame.h"

#include <cstdlib>

namespace {

// Returns 0 with the pixels in *image, or libjpeg's message number with *image
// as it was.
int DecodeInto(std::span<const std::uint8_t> bytes, QImage* image) {
    JpegPixels pixels{};
    const int code = DecodeJpeg(bytes.data(), bytes.size(), JpegRead::Pixels, &pixels);
    if (code != 0)
        return code;

    // The image takes over the decoder's buffer and frees it with the last copy.
    const QImage::Format format =
        pixels.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    QImage decoded(pixels.data, pixels.width, pixels.height, static_cast<qsizetype>(pixels.stride),
                   format, std::free, pixels.data);
    if (decoded.isNull()) {
        std::free(pixels.data);
        return JpegOutOfMemoryCode();
    }
    *image = std::move(decoded);
    return 0;
}

} // namespace

void TJPEGImage::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    // A plain frame header gives the size without starting libjpeg; any other
    // is read by libjpeg, which refuses what it would refuse to decode.
    JpegFrameSize size{};
    if (const std::optional<JpegFrameSize> plain = PlainJpegFrameSize(bytes)) {
        size = *plain;
    } else {
        JpegPixels header{};
        const int code = DecodeJpeg(bytes.data(), bytes.size(), JpegRead::HeaderOnly, &header);
        if (code != 0)
            throw EJPEG(code);
        size = {header.width, header.height};
    }
    pending_.assign(bytes.begin(), bytes.end());
    image_ = QImage();
    width_ = size.width;
    height_ = size.height;
}

void TJPEGImage::LoadDecoded(std::span<const std::uint8_t> bytes) {
    QImage decoded;
    if (const int code = DecodeInto(bytes, &decoded); code != 0)
        throw EJPEG(code);
    pending_ = {};
    image_ = std::move(decoded);
    width_ = image_.width();
    height_ = image_.height();
}

const QImage& TJPEGImage::Image() const {
    // A picture whose data fails past its header shows nothing; the box keeps the
    // size its header gave. Either way the data is let go.
    if (!pending_.empty()) {
        (void)DecodeInto(pending_, &image_);
        pending_ = {};
    }
    return image_;
}

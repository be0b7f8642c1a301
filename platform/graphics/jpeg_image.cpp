#include "platform/graphics/jpeg_image.h"

#include "platform/graphics/jpeg_decode.h"
#include "platform/sysutils/exceptions.h"

#include <cstdlib>

void TJPEGImage::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    JpegPixels header{};
    const int code = DecodeJpeg(bytes.data(), bytes.size(), JpegRead::HeaderOnly, &header);
    if (code != 0)
        throw EJPEG(code);
    pending_.assign(bytes.begin(), bytes.end());
    image_ = QImage();
    width_ = header.width;
    height_ = header.height;
    grayscale_ = header.channels == 1;
}

void TJPEGImage::Decode() {
    if (const int code = DecodePending(); code != 0)
        throw EJPEG(code);
}

const QImage& TJPEGImage::Image() const {
    // A picture whose data fails past its header shows nothing; the box keeps the
    // size its header gave.
    if (DecodePending() != 0)
        pending_.clear();
    return image_;
}

int TJPEGImage::DecodePending() const {
    if (pending_.empty())
        return 0;
    JpegPixels pixels{};
    const int code = DecodeJpeg(pending_.data(), pending_.size(), JpegRead::Pixels, &pixels);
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
    image_ = std::move(decoded);
    pending_ = {};
    return 0;
}

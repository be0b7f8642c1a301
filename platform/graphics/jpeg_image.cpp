#include "platform/graphics/jpeg_image.h"

#include "platform/graphics/jpeg_decode.h"
#include "platform/sysutils/exceptions.h"

#include <cstdlib>

void TJPEGImage::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    JpegPixels pixels{};
    const int code = DecodeJpeg(bytes.data(), bytes.size(), &pixels);
    if (code != 0)
        throw EJPEG(code);

    // The image takes over the decoder's buffer and frees it with the last copy.
    const QImage::Format format =
        pixels.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    QImage decoded(pixels.data, pixels.width, pixels.height, static_cast<qsizetype>(pixels.stride),
                   format, std::free, pixels.data);
    if (decoded.isNull()) {
        std::free(pixels.data);
        throw EJPEG(JpegOutOfMemoryCode());
    }
    image_ = std::move(decoded);
}

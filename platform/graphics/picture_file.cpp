// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/picture_file.h"

#include "platform/graphics/e_invalid_graphic.h"
#include "platform/graphics/e_jpeg.h"
#include "platform/graphics/jpeg_decode.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/file_system.h"

#include <cstdlib>

namespace {

enum class Format { Bitmap, Jpeg };

Format FormatFor(std::string_view extension) {
    // Only ASCII letters fold: the known extensions are ASCII, and other bytes
    // match exactly.
    const QByteArray folded = QByteArray(extension.data(), qsizetype(extension.size())).toLower();
    if (folded == "bmp")
        return Format::Bitmap;
    if (folded == "jpg" || folded == "jpeg")
        return Format::Jpeg;
    throw EInvalidGraphic("Unknown picture file extension (." + std::string(extension) + ")");
}

QImage DecodeJpegImage(std::span<const std::uint8_t> bytes) {
    JpegPixels pixels{};
    if (const int code = DecodeJpeg(bytes.data(), bytes.size(), &pixels))
        throw EJPEG(code);
    // The image frees the decoder's buffer with its last copy.
    const QImage::Format format =
        pixels.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    QImage decoded(pixels.data, pixels.width, pixels.height, static_cast<qsizetype>(pixels.stride),
                   format, std::free, pixels.data);
    if (decoded.isNull()) {
        std::free(pixels.data);
        throw EJPEG(JpegOutOfMemoryCode());
    }
    return decoded;
}

QImage DecodeBitmap(std::span<const std::uint8_t> bytes) {
    QImage decoded;
    // Qt's reader keeps its own allocation limit against a lying header.
    if (!decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"))
        throw EInvalidGraphic("Bitmap image is not valid");
    return decoded;
}

QImage Decode(Format format, std::span<const std::uint8_t> bytes) {
    return format == Format::Jpeg ? DecodeJpegImage(bytes) : DecodeBitmap(bytes);
}

} // namespace

QImage LoadPictureFile(const std::string& path) {
    const Format format = FormatFor(FileExtension(path));
    std::string bytes;
    // Any failure to read is the file not opening, with the path the user sees.
    try {
        bytes = ReadFileBytes(path);
    } catch (const EOSError& error) {
        throw EFOpenError(ExpandFileName(path), error.Code());
    }
    return Decode(format, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

QImage DecodePicture(std::string_view extension, std::span<const std::uint8_t> bytes) {
    return Decode(FormatFor(extension), bytes);
}

std::string FileExtension(std::string_view path) {
    const std::string_view name = path.substr(path.find_last_of('/') + 1); // npos + 1 is 0
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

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

// Extensions are compared in ASCII only: the known ones are all ASCII, and a
// byte outside it must match exactly.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameExtension(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

Format FormatFor(std::string_view extension) {
    struct Known {
        std::string_view extension; // without the dot
        Format format;
    };
    constexpr Known kKnown[] = {
        {"bmp", Format::Bitmap},
        {"jpeg", Format::Jpeg},
        {"jpg", Format::Jpeg},
    };
    for (const Known& known : kKnown) {
        if (SameExtension(known.extension, extension))
            return known.format;
    }
    throw EInvalidGraphic("Unknown picture file extension (." + std::string(extension) + ")");
}

QImage DecodeJpegImage(std::span<const std::uint8_t> bytes) {
    JpegPixels pixels{};
    if (const int code = DecodeJpeg(bytes.data(), bytes.size(), JpegRead::Pixels, &pixels))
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
    return decoded;
}

QImage DecodeBitmap(std::span<const std::uint8_t> bytes) {
    QImage decoded;
    // Qt's reader keeps its own allocation limit, so a lying header can't make it
    // claim unbounded memory.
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
    // Every failure to read the file, at the open or later, is reported as the
    // file not opening, with the path as the user should see it.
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
    const std::size_t nameStart = path.find_last_of('/');
    const std::string_view name =
        nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

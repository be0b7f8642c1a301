// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures read from files: the format is chosen by the file name's extension,
// letter case ignored (JPEG for "jpeg" and "jpg", through libjpeg, see
// jpeg_decode.h; the platform's bitmaps for "bmp", through Qt's own reader),
// the file is read whole and decoded at once, so that data damaged past the
// header is reported by the load. Showing the picture is the window's.
#pragma once

#include <QImage>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The picture in the file; a relative path is taken against the current
// directory. Throws EInvalidGraphic "Unknown picture file extension (.<ext>)"
// (the extension as written, before the file is touched), EFOpenError for a
// file that can't be opened or read, EJPEG "JPEG error #<n>" with libjpeg's
// message number, or EInvalidGraphic "Bitmap image is not valid".
QImage LoadPictureFile(const std::string& path);

// The same for bytes already read, the format named by its extension ("jpg").
QImage DecodePicture(std::string_view extension, std::span<const std::uint8_t> bytes);

// The characters after the last "." of the path's file name, without the dot;
// empty when the file name has no dot.
std::string FileExtension(std::string_view path);

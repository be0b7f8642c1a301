// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures read from files, the format chosen by the extension in any letter
// case: "jpeg" and "jpg" through libjpeg (jpeg_decode.h), "bmp" through Qt's
// reader. The file is read and decoded whole, so damage past the header is
// reported by the load. Showing the picture is the window's.
#pragma once

#include <QImage>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A relative path is taken against the current directory. Throws
// EInvalidGraphic "Unknown picture file extension (.<ext>)" before the file is
// touched, EFOpenError when it can't be opened or read, EJPEG "JPEG error #<n>",
// or EInvalidGraphic "Bitmap image is not valid".
QImage LoadPictureFile(const std::string& path);

// The same for bytes already read, the format named by its extension ("jpg").
QImage DecodePicture(std::string_view extension, std::span<const std::uint8_t> bytes);

// What follows the last "." of the path's file name; empty without a dot.
std::string FileExtension(std::string_view path);

// SPDX-License-Identifier: GPL-3.0-or-later
// The picture formats known by file extension, letter case ignored: the
// platform's bitmaps ("bmp", bitmap.h) and JPEG ("jpeg", "jpg", jpeg_image.h),
// and the extension of a file name. Reading files and decoding are left to the
// picture and to the graphic classes.
#pragma once

#include "platform/graphics/graphic.h"

#include <memory>
#include <string>
#include <string_view>

// A new, empty graphic for the extension; throws EInvalidGraphic
// "Unknown picture file extension (.<ext>)" with the extension as written.
std::unique_ptr<TGraphic> CreateGraphicForExtension(std::string_view extension);

// The characters after the last "." of the path's file name, without the dot;
// empty when the file name has no dot.
std::string FileExtension(std::string_view path);

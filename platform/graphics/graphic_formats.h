// SPDX-License-Identifier: GPL-3.0-or-later
// The table of picture formats known by file extension. The built-in ones are the
// platform's bitmaps ("bmp") and JPEG ("jpeg", "jpg"); more can be registered, and
// a later registration wins over an earlier one for the same extension. Reading
// files and decoding are left to the picture and to the graphic classes.
#pragma once

#include "platform/graphics/graphic.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

struct TFileFormat {
    std::string Extension; // without the dot, as registered
    std::string Description;
    TGraphicFactory Create;
};

void RegisterFileFormat(std::string extension, std::string description, TGraphicFactory create);

// The most recently registered format for the extension, letter case ignored, or
// nullptr when there is none.
const TFileFormat* FindFileFormat(std::string_view extension);

// A new, empty graphic for the extension; throws EInvalidGraphic
// "Unknown picture file extension (.<ext>)" with the extension as written.
std::unique_ptr<TGraphic> CreateGraphicForExtension(std::string_view extension);

// The characters after the last "." of the path's file name, without the dot;
// empty when the file name has no dot.
std::string FileExtension(std::string_view path);

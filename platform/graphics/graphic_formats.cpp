// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/graphic_formats.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/e_invalid_graphic.h"
#include "platform/graphics/jpeg_image.h"

namespace {

// Turns a file extension into a new graphic through a fixed table of names and factory functions.
// The lookup walks the table in order, folds case on both sides and calls the first match's
// factory. Cutting the extension from a path is a separate step, and its result has no dot, just
// like the table's names.
struct FileFormat {
    std::string_view extension; // without the dot
    std::unique_ptr<TGraphic> (*create)();
};

template <class Graphic> std::unique_ptr<TGraphic> Create() {
    return std::make_unique<Graphic>();
}

constexpr FileFormat Formats[] = {
    {"bmp", Create<TBitmap>},
    {"jpeg", Create<TJPEGImage>},
    {"jpg", Create<TJPEGImage>},
};

// Extensions are compared in ASCII only: the known ones are all ASCII, and a
// byte outside it must match exactly.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameExtension(std::string_view a, std::string_view b) {
    // Keeps the loop from reading past the end of a shorter b.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::unique_ptr<TGraphic> CreateGraphicForExtension(std::string_view extension) {
    for (const FileFormat& format : Formats) {
        if (SameExtension(format.extension, extension))
            return format.create();
    }
    // An empty extension matches no row, so it ends here with "(.)".
    throw EInvalidGraphic("Unknown picture file extension (." + std::string(extension) + ")");
}

std::string FileExtension(std::string_view path) {
    // Dots in directory names must not count: "a.b/pic" gives an empty string.
    const std::size_t nameStart = path.find_last_of('/');
    const std::string_view name =
        nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
    const std::size_t dot = name.find_last_of('.');
    // "pic." also gives an empty string, as substr may start at the end.
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

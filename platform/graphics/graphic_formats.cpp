// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/graphic_formats.h"

#include "platform/graphics/bitmap_image.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/sysutils/exceptions.h"

#include <vector>

namespace {

// Registration order is kept; look-ups walk it backwards so that the newest
// registration for an extension is found first.
std::vector<TFileFormat>& Formats() {
    static std::vector<TFileFormat> formats = [] {
        std::vector<TFileFormat> builtIn;
        auto bitmap = [] { return std::unique_ptr<TGraphic>(new TBitmap); };
        auto jpeg = [] { return std::unique_ptr<TGraphic>(new TJPEGImage); };
        builtIn.push_back({"bmp", "Bitmaps", bitmap});
        builtIn.push_back({"jpeg", "JPEG Image File", jpeg});
        builtIn.push_back({"jpg", "JPEG Image File", jpeg});
        return builtIn;
    }();
    return formats;
}

// Extensions are compared in ASCII only: the registered ones are all ASCII, and a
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

} // namespace

void RegisterFileFormat(std::string extension, std::string description, TGraphicFactory create) {
    Formats().push_back({std::move(extension), std::move(description), std::move(create)});
}

const TFileFormat* FindFileFormat(std::string_view extension) {
    const std::vector<TFileFormat>& formats = Formats();
    for (auto it = formats.rbegin(); it != formats.rend(); ++it) {
        if (SameExtension(it->Extension, extension))
            return &*it;
    }
    return nullptr;
}

std::unique_ptr<TGraphic> CreateGraphicForExtension(std::string_view extension) {
    const TFileFormat* format = FindFileFormat(extension);
    if (format == nullptr) {
        throw EInvalidGraphic("Unknown picture file extension (." + std::string(extension) + ")");
    }
    return format->Create();
}

std::string FileExtension(std::string_view path) {
    const std::size_t nameStart = path.find_last_of('/');
    const std::string_view name =
        nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/picture.h"

#include "platform/graphics/graphic_formats.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/file_system.h"

namespace {

// Every failure to read the file, at the open or later, is reported as the file
// not opening, with the path as the user should see it.
std::string ReadPictureFile(const std::string& path) {
    try {
        return ReadFileBytes(path);
    } catch (const EOSError& error) {
        throw EFOpenError(ExpandFileName(path), error.Code());
    }
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

} // namespace

void TPicture::LoadFromFile(const std::string& path) {
    // The format is settled before the file is touched, so an unknown extension
    // is reported even for a file that doesn't exist.
    std::unique_ptr<TGraphic> graphic = CreateGraphicForExtension(FileExtension(path));
    const std::string bytes = ReadPictureFile(path);
    // Decoded at once, so that data damaged past the header is reported by the
    // load that read it and the picture held so far stays.
    graphic->LoadDecoded(AsBytes(bytes));
    graphic_ = std::move(graphic);
}

void TPicture::LoadFromBytes(const std::string& extension, std::span<const std::uint8_t> bytes) {
    std::unique_ptr<TGraphic> graphic = CreateGraphicForExtension(extension);
    graphic->LoadFromBytes(bytes);
    graphic_ = std::move(graphic);
}

const QImage& TPicture::Image() const {
    static const QImage empty;
    return graphic_ ? graphic_->Image() : empty;
}

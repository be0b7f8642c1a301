// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the picture loader with any bytes in a file named .jpg: the load either
// succeeds with a picture of sane size or fails with the JPEG error, and never
// crashes, hangs or takes unbounded memory (run with -rss_limit_mb and -timeout);
// a size read from the frame header without libjpeg is libjpeg's own.
#include "platform/graphics/e_jpeg.h"
#include "platform/graphics/jpeg_decode.h"
#include "platform/graphics/jpeg_frame.h"
#include "platform/graphics/picture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string PicturePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string directory = std::string(base) + "/fiztest-fuzz-pic.XXXXXX";
    if (::mkdtemp(directory.data()) == nullptr)
        std::abort();
    PicturePath = directory + "/pic02.jpg";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The size read without libjpeg is libjpeg's own wherever both read one.
    if (const std::optional<JpegFrameSize> plain = PlainJpegFrameSize({data, size})) {
        JpegPixels header{};
        if (DecodeJpeg(data, size, JpegRead::HeaderOnly, &header) == 0 &&
            (header.width != plain->width || header.height != plain->height)) {
            std::fprintf(stderr, "frame header gave %d x %d, libjpeg %d x %d\n", plain->width,
                         plain->height, header.width, header.height);
            std::abort();
        }
    }
    const int fd = ::open(PicturePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::close(fd) != 0)
        std::abort();
    TPicture picture;
    try {
        picture.LoadFromFile(PicturePath);
    } catch (const EJPEG&) {
        return 0;
    }
    // A picture that loads is whole: both sides above zero, within the bound.
    const long long pixels = static_cast<long long>(picture.Width()) * picture.Height();
    if (picture.Width() <= 0 || picture.Height() <= 0 || pixels > 64ll * 1024 * 1024) {
        std::fprintf(stderr, "loaded a picture of %d x %d\n", picture.Width(), picture.Height());
        std::abort();
    }
    return 0;
}

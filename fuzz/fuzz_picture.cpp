// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the picture loader with any bytes in a file named .jpg: the load either
// succeeds with a picture of sane size or fails with the JPEG error, and never
// crashes, hangs or takes unbounded memory (run with -rss_limit_mb and -timeout).
#include "platform/graphics/e_jpeg.h"
#include "platform/graphics/picture_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    const int fd = ::open(PicturePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size) || ::close(fd) != 0)
        std::abort();
    QImage picture;
    try {
        picture = LoadPictureFile(PicturePath);
    } catch (const EJPEG&) {
        return 0;
    }
    // A picture that loads is whole: both sides above zero, within the bound.
    const long long pixels = static_cast<long long>(picture.width()) * picture.height();
    if (picture.width() <= 0 || picture.height() <= 0 || pixels > 64ll * 1024 * 1024) {
        std::fprintf(stderr, "loaded a picture of %d x %d\n", picture.width(), picture.height());
        std::abort();
    }
    return 0;
}

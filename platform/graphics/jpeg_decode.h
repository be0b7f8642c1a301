// SPDX-License-Identifier: GPL-3.0-or-later
// A C-style JPEG decoder over libjpeg, opened at the first call: the whole
// image at full size into one malloc'd buffer of 8-bit gray or RGB rows.
// libjpeg fails by longjmp, so no C++ object lives across its calls and the
// result is libjpeg's message number; raising EJPEG is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>

// Limits for hostile files, checked on the header before anything is decoded:
// a small file can declare 65500 x 65500 pixels, any number of scans (each a
// pass over the image), or a progressive picture whose coefficients take over
// 500 MB. libjpeg's own working memory is capped as a second guard (past it,
// "backing store not supported").
inline constexpr std::uint64_t kMaxJpegPixels = 64ull * 1024 * 1024;
inline constexpr int kMaxJpegScans = 100;
inline constexpr std::uint64_t kMaxJpegDecodeMemory = 400ull * 1024 * 1024;
inline constexpr long kMaxJpegWorkMemory = 512l * 1024 * 1024;

struct JpegPixels {
    unsigned char* data; // height rows of stride bytes; the caller frees it with free()
    int width;
    int height;
    int channels;       // 1 for grayscale, 3 for RGB
    std::size_t stride; // bytes per row, a multiple of 4 as QImage wants
};

// Returns 0 and fills *out, or libjpeg's message number with out->data null
// ("feature omitted" without the library, "insufficient memory" past a limit).
int DecodeJpeg(const std::uint8_t* bytes, std::size_t size, JpegPixels* out);

// libjpeg's message number for "insufficient memory".
int JpegOutOfMemoryCode();

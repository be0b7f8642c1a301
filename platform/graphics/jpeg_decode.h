// SPDX-License-Identifier: GPL-3.0-or-later
// A plain C-style JPEG decoder over libjpeg, which is opened at the first call:
// the header alone, or the whole image at full size into one malloc'd buffer of
// 8-bit gray or RGB rows. libjpeg reports fatal errors by longjmp, so this unit
// keeps no C++ objects alive across the library calls and returns libjpeg's
// message number instead of throwing; wrapping the pixels in an image and raising
// EJPEG are left to the caller (picture_file.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Pictures past this many pixels are refused before any pixel is decoded: a small
// file can declare 65500 x 65500.
inline constexpr std::uint64_t kMaxJpegPixels = 64ull * 1024 * 1024;
// A progressive file may hold any number of scans, each costing a pass over the
// whole image; more than this many is taken as hostile.
inline constexpr int kMaxJpegScans = 100;
// The memory a decode may take, reckoned from the header before anything is
// allocated: the picture plus, for a file of several scans, the coefficients of
// the whole image that libjpeg keeps until the last scan is in. A 1 KB file can
// declare a picture within the pixel bound whose decode takes over 500 MB.
inline constexpr std::uint64_t kMaxJpegDecodeMemory = 400ull * 1024 * 1024;
// libjpeg's own working memory (the whole-image coefficient buffer of a
// progressive picture is the largest part) is capped as a second guard; past it
// libjpeg fails with its "backing store not supported".
inline constexpr long kMaxJpegWorkMemory = 512l * 1024 * 1024;

struct JpegPixels {
    unsigned char* data; // height rows of stride bytes, or null for the header alone;
                         // the caller frees it with free()
    int width;
    int height;
    int channels;       // 1 for grayscale, 3 for RGB
    std::size_t stride; // bytes per row, a multiple of 4 as QImage wants
};

enum class JpegRead { HeaderOnly, Pixels };

// Returns 0 and fills *out, or returns libjpeg's message number with out->data
// null ("feature omitted" when the library can't be opened). Refusals of the
// limits above report libjpeg's "insufficient memory"; they are checked on the
// header, so HeaderOnly refuses every picture that Pixels would refuse before
// decoding.
int DecodeJpeg(const std::uint8_t* bytes, std::size_t size, JpegRead what, JpegPixels* out);

// libjpeg's message number for "insufficient memory".
int JpegOutOfMemoryCode();

// SPDX-License-Identifier: GPL-3.0-or-later
// A JPEG's size read from its frame header (the SOF marker) by walking the
// markers up to the first scan, without libjpeg. Only a frame of a kind libjpeg
// decodes is answered (8-bit baseline, extended or progressive, gray or three
// components, sampling factors 1 to 4, small enough that no decode limit of
// jpeg_decode.h can apply); anything else is left to libjpeg's header read and
// its verdict. The tables and the scan header are not checked, so this is for
// the program's own pictures, which are sound: files from outside go through
// libjpeg, which refuses a damaged header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

struct JpegFrameSize {
    int width;
    int height;
};

std::optional<JpegFrameSize> PlainJpegFrameSize(std::span<const std::uint8_t> bytes);

// A JPEG's size read from its frame header (the SOF marker) by walking the
// markers up to the first scan, without libjpeg. Only a header that libjpeg
// takes without question is answered (8-bit baseline, extended or progressive,
// gray or three components, sampling factors 1 to 4, small enough that no
// decode limit of jpeg_decode.h can apply); anything else is left to libjpeg's
// own header read and its verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

struct JpegFrameSize {
    int width;
    int height;
};

std::optional<JpegFrameSize> PlainJpegFrameSize(std::span<const std::uint8_t> bytes);

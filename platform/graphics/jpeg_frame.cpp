// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/jpeg_frame.h"

#include <cstddef>

namespace {

// Past this many pixels a picture might meet a limit of the decoder (its pixel
// bound, or the memory of a progressive decode); libjpeg's header read judges it.
constexpr std::uint64_t kPlainMaxPixels = 16ull * 1024 * 1024;

constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA;
// Baseline, extended sequential and progressive Huffman-coded frames.
constexpr std::uint8_t kSof0 = 0xC0, kSof2 = 0xC2;

int Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] << 8 | bytes[at + 1];
}

// The frame header's size when its fields are all ones libjpeg takes.
std::optional<JpegFrameSize> PlainFrame(std::span<const std::uint8_t> segment) {
    if (segment.size() < 6)
        return std::nullopt;
    const int precision = segment[0];
    const int height = Word(segment, 1);
    const int width = Word(segment, 3);
    const std::size_t components = segment[5];
    if (precision != 8 || height == 0 || width == 0 || (components != 1 && components != 3) ||
        segment.size() != 6 + 3 * components ||
        std::uint64_t{static_cast<unsigned>(width)} * static_cast<unsigned>(height) >
            kPlainMaxPixels)
        return std::nullopt;
    for (std::size_t c = 0; c < components; ++c) {
        const int sampling = segment[6 + 3 * c + 1];
        const int h = sampling >> 4, v = sampling & 0x0F;
        if (h < 1 || h > 4 || v < 1 || v > 4 || segment[6 + 3 * c + 2] > 3)
            return std::nullopt;
    }
    return JpegFrameSize{width, height};
}

} // namespace

std::optional<JpegFrameSize> PlainJpegFrameSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != kSoi)
        return std::nullopt;
    std::optional<JpegFrameSize> frame;
    std::size_t at = 2;
    for (;;) {
        // A marker: 0xFF, any fill bytes 0xFF, the code; then a segment whose
        // length counts itself.
        if (at >= bytes.size() || bytes[at] != 0xFF)
            return std::nullopt;
        while (at < bytes.size() && bytes[at] == 0xFF)
            ++at;
        if (at + 3 > bytes.size())
            return std::nullopt;
        const std::uint8_t marker = bytes[at];
        if (marker == kEoi || marker == kSoi || (marker >= 0xD0 && marker <= 0xD7) ||
            marker == 0x01)
            return std::nullopt;
        const std::size_t length = static_cast<std::size_t>(Word(bytes, at + 1));
        if (length < 2 || at + 1 + length > bytes.size())
            return std::nullopt;
        const std::span<const std::uint8_t> segment = bytes.subspan(at + 3, length - 2);
        if (marker == kSos) {
            // The first scan must name one to all of the frame's components.
            return frame && !segment.empty() && segment[0] >= 1 &&
                           segment.size() == 4 + 2 * std::size_t{segment[0]}
                       ? frame
                       : std::nullopt;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            // One frame, of a kind read without question.
            if (frame || marker < kSof0 || marker > kSof2 || !(frame = PlainFrame(segment)))
                return std::nullopt;
        }
        at += 1 + length;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The size read from the frame header without libjpeg is libjpeg's own for
// pictures as encoders write them; frames of other kinds, and damage in the
// frame header or before the first scan, are left to libjpeg.
#include "tests/graphics/jpeg_fixtures.h"

#include "platform/graphics/jpeg_decode.h"
#include "platform/graphics/jpeg_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace {

struct Case {
    const char* name;
    Bytes bytes;
    bool plain; // whether the frame header alone gives the size
};

Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Where the baseline frame header's marker starts.
std::size_t FrameOffset(const Bytes& jpeg) {
    const std::uint8_t marker[] = {0xFF, 0xC0};
    return static_cast<std::size_t>(
        std::search(jpeg.begin(), jpeg.end(), std::begin(marker), std::end(marker)) - jpeg.begin());
}

} // namespace

TEST(JpegFrameSize, AgreesWithLibjpegOrLeavesTheFileToIt) {
    const Bytes gray = EncodeJpeg({.width = 269, .height = 114});
    const Bytes colour = EncodeJpeg({.width = 33, .height = 17, .components = 3});
    Bytes noSoi = gray;
    noSoi[1] = 0xD9;
    const Case cases[] = {
        {"gray baseline", gray, true},
        {"colour 4:2:0", colour, true},
        {"colour 4:4:4", EncodeJpeg({.components = 3, .fullChroma = true}), true},
        {"progressive", EncodeJpeg({.width = 40, .height = 30, .progressive = true}), true},
        {"CMYK", EncodeJpeg({.components = 4}), false},
        {"arithmetic coding", EncodeJpeg({.arithmetic = true}), false},
        {"past the plain size", WithDeclaredSize(gray, 8000, 8000), false},
        {"past the decoder's bound", WithDeclaredSize(gray, 65500, 65500), false},
        {"no height (DNL)", WithDeclaredSize(gray, 269, 0), false},
        {"headers only", CutInFirstScan(gray, 0), true},
        {"cut before the scan header", Cut(gray, CutInFirstScan(gray, 0).size() - 4), false},
        {"cut in the frame header", Cut(gray, FrameOffset(gray) + 6), false},
        {"not a JPEG", BitmapBytes(), false},
        {"no start marker", noSoi, false},
        {"empty", Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<JpegFrameSize> plain = PlainJpegFrameSize(c.bytes);
        EXPECT_EQ(plain.has_value(), c.plain);
        if (!plain)
            continue;
        JpegPixels header{};
        ASSERT_EQ(DecodeJpeg(c.bytes.data(), c.bytes.size(), JpegRead::HeaderOnly, &header), 0);
        EXPECT_EQ(plain->width, header.width);
        EXPECT_EQ(plain->height, header.height);
    }
}

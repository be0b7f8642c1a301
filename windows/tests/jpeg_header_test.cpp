// SPDX-License-Identifier: GPL-3.0-or-later
// The header verdicts are libjpeg's own: each case's number is what libjpeg 62
// reports for the same bytes (the Linux program's picture tests show four).
#include "windows/jpeg_header.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty vector rather than an exception, so callers have to
// check for that themselves.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A baseline frame header of the given size and frame marker.
Bytes Frame(std::uint8_t marker, unsigned width, unsigned height) {
    // The segment length 11 counts its own two bytes, the precision, both sizes, the component
    // count and three bytes for the one component. Sizes go high byte first: 65500 is written as
    // 0xFF, 0xDC.
    return {0xFF,
            0xD8,
            0xFF,
            marker,
            0,
            11,
            8,
            std::uint8_t(height >> 8),
            std::uint8_t(height),
            std::uint8_t(width >> 8),
            std::uint8_t(width),
            1,
            1,
            0x11,
            0};
}

Bytes WithScan(Bytes bytes) {
    // The scan header's length 8 likewise covers itself, with one component and coefficients 0 to
    // 63. No picture data or end marker follows, so the verdict has to come from the headers
    // alone.
    bytes.insert(bytes.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0});
    return bytes;
}

} // namespace

TEST(JpegHeaderVerdict, GivesLibjpegsMessageNumbers) {
    struct Case {
        const char* name;
        Bytes bytes;
        int verdict;
    };
    // Frame takes the width before the height, so (8, 0) is the zero height. In the pixel case
    // each side still fits its 16 bits; only the product, 4,290,250,000, is huge.
    const std::vector<Case> cases = {
        {"empty", {}, 42},
        {"a bitmap", {'B', 'M', 0x36, 0, 0, 0, 0, 0}, 53},
        {"one byte", {0xFF}, 53},
        {"text after the start",
         {0xFF, 0xD8, 'n', 'o', 't', ' ', 'j', 'p', 'e', 'g', '!', '!'},
         51},
        {"an unknown marker", {0xFF, 0xD8, 0xFF, 0x4A, 0x00, 0x10, 0x12, 0x34, 0x56, 0x78}, 68},
        {"two start markers", {0xFF, 0xD8, 0xFF, 0xD8}, 61},
        {"a frame without a scan", Frame(0xC0, 8, 8), 59},
        {"a scan without a frame", {0xFF, 0xD8, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0}, 62},
        {"a lossless frame", WithScan(Frame(0xC3, 8, 8)), 60},
        {"a JPG frame", WithScan(Frame(0xC8, 8, 8)), 60},
        {"height zero", WithScan(Frame(0xC0, 8, 0)), 32},
        {"too many pixels", WithScan(Frame(0xC0, 65500, 65500)), 54},
        {"a sound baseline header", WithScan(Frame(0xC0, 8, 8)), 0},
        {"a sound progressive header", WithScan(Frame(0xC2, 8, 8)), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegHeaderVerdict(c.bytes), c.verdict) << c.name;
}

TEST(JpegHeaderVerdict, TakesTheShippedPictures) {
    for (const char* file : {"/ui/task1.jpg", "/pic/pic02.jpg"}) {
        const Bytes bytes = FileBytes(std::string(FIZTEST_SOURCE_ROOT) + file);
        // Stops at an unreadable picture, which would otherwise show up as verdict 42, the one for
        // empty input.
        ASSERT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(JpegHeaderVerdict(bytes), 0) << file;
    }
}

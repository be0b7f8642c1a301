// SPDX-License-Identifier: GPL-3.0-or-later
// The two pictures the program ships load through its own loader with the
// format and size the window is laid out for.
#include "platform/graphics/picture.h"
#include "tests/graphics/jpeg_fixtures.h"

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kSource = FIZTEST_SOURCE_DIR;

TEST(ShippedPictures, TaskOnePictureIsA269By114BaselineGrayscaleJpeg) {
    const Bytes bytes = ReadFile(kSource / "ui/task1.jpg");
    EXPECT_EQ(FrameMarker(bytes), 0xC0);
    TPicture picture;
    picture.LoadFromBytes("jpg", bytes);
    EXPECT_EQ(picture.Image().format(), QImage::Format_Grayscale8);
    EXPECT_EQ(picture.Width(), 269);
    EXPECT_EQ(picture.Height(), 114);
    // White paper: the corners carry no ink.
    EXPECT_GT(qGray(picture.Image().pixel(0, 0)), 240);
    EXPECT_GT(qGray(picture.Image().pixel(268, 113)), 240);
}

// The picture sits left of the answer options, which start 320 pixels to its right.
TEST(ShippedPictures, TaskTwoPictureIsABaselineColourJpegThatFitsBesideTheOptions) {
    const Bytes bytes = ReadFile(kSource / "pic/pic02.jpg");
    EXPECT_EQ(FrameMarker(bytes), 0xC0);
    TPicture picture;
    picture.LoadFromFile((kSource / "pic/pic02.jpg").string());
    EXPECT_EQ(picture.Image().format(), QImage::Format_RGB888);
    EXPECT_GT(picture.Width(), 100);
    EXPECT_LE(picture.Width(), 300);
    EXPECT_GT(picture.Height(), 100);
    EXPECT_LE(picture.Height(), 250);
}

} // namespace

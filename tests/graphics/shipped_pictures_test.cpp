// SPDX-License-Identifier: GPL-3.0-or-later
// The two pictures the program ships load with the format and size the window
// is laid out for: task 1's through Qt's JPEG reader (the window description
// holds it), pixel for pixel as the program's own loader reads it, task 2's
// through the loader.
#include "platform/graphics/picture_file.h"
#include "tests/graphics/jpeg_fixtures.h"

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kSource = FIZTEST_SOURCE_DIR;

TEST(ShippedPictures, TaskOnePictureIsA269By114BaselineGrayscaleJpeg) {
    const Bytes bytes = ReadFile(kSource / "ui/task1.jpg");
    EXPECT_EQ(FrameMarker(bytes), 0xC0);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "JPG"));
    EXPECT_EQ(picture.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(picture.width(), 269);
    EXPECT_EQ(picture.height(), 114);
    EXPECT_EQ(picture, DecodePicture("jpg", bytes));
    // White paper: the corners carry no ink.
    EXPECT_GT(qGray(picture.pixel(0, 0)), 240);
    EXPECT_GT(qGray(picture.pixel(268, 113)), 240);
}

// The picture sits left of the answer options, which start 320 pixels to its right.
TEST(ShippedPictures, TaskTwoPictureIsABaselineColourJpegThatFitsBesideTheOptions) {
    const Bytes bytes = ReadFile(kSource / "pic/pic02.jpg");
    EXPECT_EQ(FrameMarker(bytes), 0xC0);
    const QImage picture = LoadPictureFile((kSource / "pic/pic02.jpg").string());
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    EXPECT_GT(picture.width(), 100);
    EXPECT_LE(picture.width(), 300);
    EXPECT_GT(picture.height(), 100);
    EXPECT_LE(picture.height(), 250);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The picture loader over files made in the test: good JPEGs of each kind load at
// their size and colours, and every bad file is refused with its exact message,
// quickly.
#include "platform/graphics/e_invalid_graphic.h"
#include "platform/graphics/e_jpeg.h"
#include "platform/graphics/jpeg_decode.h"
#include "platform/graphics/picture_file.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/exception.h"
#include "tests/graphics/jpeg_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a directory of its own, made before the body and removed with its contents
// afterwards, so tests may reuse file names without meeting.
class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and dir_ is taken
        // from it only once the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "fiztest-pictures-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the full path, so that loading does not depend on the current directory.
    std::string Put(const std::string& name, const Bytes& bytes) {
        WriteFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }

    fs::path dir_;
};

// Stays grayscale, as JpegParams has one component by default; its pixels are therefore 200 in all
// three channels once loaded.
Bytes Progressive(int width, int height) {
    JpegParams params;
    params.width = width;
    params.height = height;
    params.progressive = true;
    return EncodeJpeg(params);
}

struct Loadable {
    const char* file;
    Bytes bytes;
    QImage::Format format;
    int width;
    int height;
    // Empty where no scan data is left to fix a colour; only format and size are checked then.
    std::optional<std::array<int, 3>> topLeft; // expected RGB of pixel (0, 0)
};

TEST_F(PictureFiles, GoodFilesLoadAtTheirSizeAndColours) {
    // These sizes are not whole blocks, so padding must be cropped: 21 x 13 is coded as 24 x 16,
    // and 33 x 17 in 4:2:0 as 48 x 32.
    const JpegParams gray{.width = 21, .height = 13};
    const JpegParams colour{.width = 30, .height = 20, .components = 3};
    const JpegParams progressive{.width = 33, .height = 17, .components = 3, .progressive = true};
    // Adobe CMYK stores inverted inks: full "ink" 255 everywhere but in C, M, Y.
    const JpegParams cmyk{.width = 8, .height = 8, .components = 4};
    // Rows 0 to 31 hold 200 and the rest its inverse, 55. Half the scan data still covers the top,
    // so pixel (0, 0) must be 200.
    const JpegParams split{.width = 64, .height = 64, .split = 32};
    // The extension is matched without regard to case. A file with exactly kMaxJpegScans scans
    // must still load, so the limit is inclusive. For the CMYK file, the black sample of 255
    // leaves the other three as they are: 200 * 255 / 255 = 200.
    const std::vector<Loadable> cases = {
        {"gray.jpg", EncodeJpeg(gray), QImage::Format_Grayscale8, 21, 13, {{200, 200, 200}}},
        {"colour.jpeg", EncodeJpeg(colour), QImage::Format_RGB888, 30, 20, {{200, 40, 90}}},
        {"progressive.jpg",
         EncodeJpeg(progressive),
         QImage::Format_RGB888,
         33,
         17,
         {{200, 40, 90}}},
        {"adobe-cmyk.jpg", EncodeJpeg(cmyk), QImage::Format_RGB888, 8, 8, {{200, 40, 90}}},
        {"UPPER.JPG", EncodeJpeg(gray), QImage::Format_Grayscale8, 21, 13, {{200, 200, 200}}},
        {"Mixed.JpEg", EncodeJpeg(gray), QImage::Format_Grayscale8, 21, 13, {{200, 200, 200}}},
        // Data that breaks off is shown as far as it goes, without an error.
        {"headers-only.jpg", CutInFirstScan(EncodeJpeg(split), 0), QImage::Format_Grayscale8, 64,
         64, std::nullopt},
        {"half-scan.jpg",
         CutInFirstScan(EncodeJpeg(split), 0.5),
         QImage::Format_Grayscale8,
         64,
         64,
         {{200, 200, 200}}},
        {"scans-at-limit.jpg",
         WithRepeatedLastScan(Progressive(32, 32), kMaxJpegScans),
         QImage::Format_Grayscale8,
         32,
         32,
         {{200, 200, 200}}},
        {"plain.BMP", BitmapBytes(), QImage::Format_RGB32, 4, 2, {{0, 0, 255}}},
    };
    for (const Loadable& c : cases) {
        SCOPED_TRACE(c.file);
        QImage picture;
        // The checks below need a picture, so a file that fails to load ends the whole test and
        // later rows are not tried.
        ASSERT_NO_THROW(picture = LoadPictureFile(Put(c.file, c.bytes)));
        EXPECT_EQ(picture.format(), c.format);
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.height);
        // JPEG is lossy, and colour also goes through YCbCr, so each channel may be off by 6: 200
        // accepts 194 to 206.
        if (c.topLeft) {
            const QRgb pixel = picture.pixel(0, 0);
            EXPECT_NEAR(qRed(pixel), (*c.topLeft)[0], 6);
            EXPECT_NEAR(qGreen(pixel), (*c.topLeft)[1], 6);
            EXPECT_NEAR(qBlue(pixel), (*c.topLeft)[2], 6);
        }
    }
}

enum class Error { Open, InvalidGraphic, Jpeg };

struct Refused {
    const char* file;
    // An empty vector is not the same as none: empty.jpg is written with zero bytes, while a row
    // without a value writes nothing.
    std::optional<Bytes> bytes; // none: a directory of that name
    Error error;
    std::string message; // "@" stands for the test's directory
};

TEST_F(PictureFiles, BadFilesAreRefusedQuickly) {
    const JpegParams small{.width = 16, .height = 8};
    const JpegParams colour{.width = 16, .height = 8, .components = 3, .progressive = true};
    // At 8192 x 8192 full chroma gives 3 * 67,108,864 samples. Two-byte coefficients take 384 MiB
    // and the RGB picture 192 MiB, 576 MiB together; 4:2:0 would halve the coefficients.
    JpegParams fullColour = colour;
    fullColour.fullChroma = true;
    // Like badMarker below, this opens with a JPEG's first two bytes, so each gets an error number
    // other than that of bitmap.jpg, which lacks them.
    const Bytes text = {0xFF, 0xD8, 'n', 'o', 't', ' ', 'j', 'p', 'e', 'g', '!', '!'};
    const Bytes badMarker = {0xFF, 0xD8, 0xFF, 0x4A, 0x00, 0x10, 0x12, 0x34, 0x56, 0x78};
    const std::vector<Refused> cases = {
        {"empty.jpg", Bytes{}, Error::Jpeg, "JPEG error #42"},
        {"bitmap.jpg", BitmapBytes(), Error::Jpeg, "JPEG error #53"},
        {"text-after-start.jpg", text, Error::Jpeg, "JPEG error #51"},
        {"bad-marker.jpg", badMarker, Error::Jpeg, "JPEG error #68"},
        {"huge.jpg", WithDeclaredSize(EncodeJpeg(small), 65500, 65500), Error::Jpeg,
         "JPEG error #54"},
        {"huge-progressive.jpg", WithDeclaredSize(EncodeJpeg(colour), 65500, 65500), Error::Jpeg,
         "JPEG error #54"},
        // Within the pixel bound, but its coefficients and picture need some 580 MB.
        {"progressive-444-at-pixel-bound.jpg", WithDeclaredSize(EncodeJpeg(fullColour), 8192, 8192),
         Error::Jpeg, "JPEG error #54"},
        {"scan-bomb.jpg", WithRepeatedLastScan(Progressive(512, 512), 5000), Error::Jpeg,
         "JPEG error #54"},
        {"bad.bmp", text, Error::InvalidGraphic, "Bitmap image is not valid"},
        {"picture.png", EncodeJpeg(small), Error::InvalidGraphic,
         "Unknown picture file extension (.png)"},
        {"no-extension", EncodeJpeg(small), Error::InvalidGraphic,
         "Unknown picture file extension (.)"},
        {"missing.jpg", std::nullopt, Error::Open,
         "Cannot open file \"@/missing.jpg\". No such file or directory"},
        {"folder.jpg", std::nullopt, Error::Open,
         "Cannot open file \"@/folder.jpg\". Is a directory"},
    };
    // The name ends in .jpg, so the extension cannot be what refuses it; the error must come from
    // opening.
    fs::create_directory(dir_ / "folder.jpg");

    for (const Refused& c : cases) {
        SCOPED_TRACE(c.file);
        // Rows without bytes use the path as it stands: missing.jpg does not exist, and folder.jpg
        // is the directory made above.
        const std::string path = c.bytes ? Put(c.file, *c.bytes) : (dir_ / c.file).string();
        std::string expected = c.message;
        if (const auto at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, dir_.string());

        // Started after the file has been encoded and written, so the two seconds cover just the
        // loader, whether it throws or returns.
        const auto start = std::chrono::steady_clock::now();
        try {
            (void)LoadPictureFile(path);
            // Records the failure and goes on to the next row, where FAIL would leave the test.
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.what(), expected);
            // Each of the three classes is tested both ways, so an exception that also belonged to
            // a second one would fail: for a Jpeg row, EJPEG must match and the other two must
            // not.
            EXPECT_EQ(dynamic_cast<const EFOpenError*>(&e) != nullptr, c.error == Error::Open);
            EXPECT_EQ(dynamic_cast<const EInvalidGraphic*>(&e) != nullptr,
                      c.error == Error::InvalidGraphic);
            EXPECT_EQ(dynamic_cast<const EJPEG*>(&e) != nullptr, c.error == Error::Jpeg);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

// Bytes already read decode as a file of that extension would.
TEST(PictureBytes, DecodeAsTheirExtensionSays) {
    // The extension comes without its dot. Only the first sample value is set, which is enough for
    // one component.
    const QImage picture =
        DecodePicture("JPG", EncodeJpeg({.width = 5, .height = 3, .value = {77}}));
    EXPECT_EQ(picture.width(), 5);
    // The last pixel of the 5 x 3 picture, compared without tolerance: a flat 77 must come back
    // exactly.
    EXPECT_EQ(picture.pixelColor(4, 2), QColor(77, 77, 77));
    EXPECT_THROW(DecodePicture("jpg", WithDeclaredSize(EncodeJpeg({}), 65500, 65500)), EJPEG);
    // The extension chooses the decoder, not the content: a good JPEG named png is refused.
    EXPECT_THROW(DecodePicture("png", EncodeJpeg({})), EInvalidGraphic);
}

// A relative path is looked up below the current directory, and the error shows
// where it was looked for.
TEST_F(PictureFiles, RelativePathIsTakenAgainstTheCurrentDirectory) {
    // The current directory belongs to the whole process. It is put back at the end, before
    // TearDown removes dir_, or later tests would run from a deleted directory.
    const fs::path previous = fs::current_path();
    fs::create_directory(dir_ / "pic");
    fs::current_path(dir_);
    try {
        (void)LoadPictureFile("pic/pic02.jpg");
        ADD_FAILURE() << "loaded a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.what(), "Cannot open file \"" + (dir_ / "pic/pic02.jpg").string() +
                                "\". No such file or directory");
    }
    // The same relative path now loads, and the width of 7 shows that it is this file.
    WriteFile("pic/pic02.jpg", EncodeJpeg({.width = 7, .height = 9}));
    EXPECT_EQ(LoadPictureFile("pic/pic02.jpg").width(), 7);
    fs::current_path(previous);
}

// A writer that holds the file locked keeps the picture from being read.
TEST_F(PictureFiles, FileLockedByAWriterIsNotOpened) {
    const std::string path = Put("locked.jpg", EncodeJpeg({.width = 7, .height = 9}));
    const int writer = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    // A flock lock belongs to the open file, not the process, so the loader's own open of the path
    // conflicts with it even here.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    try {
        (void)LoadPictureFile(path);
        ADD_FAILURE() << "read a locked file";
    } catch (const EFOpenError& e) {
        // This is the system's text for EAGAIN, as a lock attempt that does not wait gets; a
        // loader that waited would hang here.
        EXPECT_EQ(e.what(), "Cannot open file \"" + path + "\". Resource temporarily unavailable");
    }
    ::close(writer);
    // Closing the only descriptor dropped the lock, so the same file loads, which shows that the
    // lock alone stood in the way.
    EXPECT_NO_THROW((void)LoadPictureFile(path));
}

// Case is kept, and a dot in a directory name does not count. A name such as .jpg does have an
// extension here, unlike in std::filesystem, where it is all stem.
TEST(FileExtension, IsWhatFollowsTheLastDotOfTheFileName) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"pic/pic02.jpg", "jpg"}, {"a.tar.GZ", "GZ"},  {"dir.d/noext", ""},
        {"trailing.", ""},        {"dir/.jpg", "jpg"}, {"", ""},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(FileExtension(path), extension) << path;
}

} // namespace

// Pictures loaded by file name: the format is chosen by the extension among the
// registered graphic classes (JPEG through libjpeg, the platform's bitmaps), the
// file is read and decoded, and only a complete success replaces what the picture
// held. Showing the picture is left to the image control.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// One decoded picture of some format.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    // Decodes the whole file's bytes; throws the format's error (EJPEG for JPEG).
    virtual void LoadFromBytes(std::span<const std::uint8_t> bytes) = 0;
    virtual const QImage& Image() const = 0;
};

class TPicture {
public:
    // Throws EInvalidGraphic, EFOpenError or the format's error; on any failure the
    // picture keeps what it held.
    void LoadFromFile(const std::string& path);
    // For pictures kept inside the program; extension as in a file name ("jpg").
    void LoadFromBytes(const std::string& extension, std::span<const std::uint8_t> bytes);

    const QImage& Image() const;
    int Width() const { return Image().width(); }
    int Height() const { return Image().height(); }

private:
    std::unique_ptr<TGraphic> graphic_;
};

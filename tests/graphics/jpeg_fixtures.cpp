// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/graphics/jpeg_fixtures.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>

namespace {

// Offsets of every marker up to the first scan's data, and of every SOS and the
// EOI after it. Entropy data never holds a bare 0xFF other than RSTn.
struct Marker {
    std::size_t offset;
    std::uint8_t code;
};

// Starts at offset 2, past a start marker it doesn't check, and hops from segment to segment. The
// entry after an SOS therefore marks the end of that scan's data, which CutInFirstScan relies on.
std::vector<Marker> Markers(const Bytes& jpeg) {
    std::vector<Marker> markers;
    std::size_t i = 2;
    while (i + 2 <= jpeg.size()) {
        if (jpeg[i] != 0xFF)
            throw std::runtime_error("fixture: marker expected");
        const std::uint8_t code = jpeg[i + 1];
        markers.push_back({i, code});
        if (code == 0xD9 || i + 4 > jpeg.size())
            break;
        // The big-endian length counts its own two bytes but not the marker's, so a length of 8
        // moves on by 10.
        const std::size_t length = (jpeg[i + 2] << 8) | jpeg[i + 3];
        i += 2 + length;
        if (code == 0xDA) {
            // 0xFF 0x00 is a stuffed data byte and 0xD0 to 0xD7 are restarts. The mask drops the
            // low three bits: 0xD3 becomes 0xD0 and is passed over, 0xDA becomes 0xD8 and ends the
            // scan.
            while (i + 1 < jpeg.size() &&
                   !(jpeg[i] == 0xFF && jpeg[i + 1] != 0 && (jpeg[i + 1] & 0xF8) != 0xD0))
                ++i;
        }
    }
    return markers;
}

} // namespace

Bytes EncodeJpeg(const JpegParams& params) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The standard handler prints its message and exits the process, so parameters that libjpeg
    // refuses end the whole test run.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given null and 0, libjpeg allocates the output itself; both variables are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = params.width;
    cinfo.image_height = params.height;
    cinfo.input_components = params.components;
    // Must come before jpeg_set_defaults, which derives the stored colour space and the sampling
    // factors from it.
    cinfo.in_color_space =
        params.components == 1 ? JCS_GRAYSCALE : (params.components == 3 ? JCS_RGB : JCS_CMYK);
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, params.quality, TRUE);
    if (params.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.arith_code = params.arithmetic ? TRUE : FALSE;
    // The colour default samples luma 2 x 2 against chroma 1 x 1; with luma at 1 x 1 as well,
    // chroma keeps every pixel.
    if (params.fullChroma)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);

    std::vector<JSAMPLE> row(static_cast<std::size_t>(params.width) * params.components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        if (params.rows) {
            params.rows(y, row);
        } else {
            // With a split of 32 and a value of 200, rows 0 to 31 hold 200 and the rest hold 55.
            const bool below = params.split > 0 && y >= params.split;
            for (std::size_t x = 0; x < row.size(); ++x) {
                const std::uint8_t v = params.value[x % params.components];
                row[x] = below ? static_cast<JSAMPLE>(255 - v) : v;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // jpeg_destroy_compress leaves the output buffer alone, so it is still readable here and must
    // be freed by hand.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes WithDeclaredSize(Bytes jpeg, int width, int height) {
    for (const Marker& m : Markers(jpeg)) {
        if (m.code == 0xC0 || m.code == 0xC2) {
            // Marker, length and precision take five bytes; then come height and width, high byte
            // first. A height of 8000 is written as 0x1F 0x40.
            jpeg[m.offset + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[m.offset + 6] = static_cast<std::uint8_t>(height);
            jpeg[m.offset + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[m.offset + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    throw std::runtime_error("fixture: no frame header");
}

Bytes CutInFirstScan(const Bytes& jpeg, double fraction) {
    const std::vector<Marker> markers = Markers(jpeg);
    for (std::size_t i = 0; i + 1 < markers.size(); ++i) {
        if (markers[i].code == 0xDA) {
            const std::size_t length =
                (jpeg[markers[i].offset + 2] << 8) | jpeg[markers[i].offset + 3];
            const std::size_t dataStart = markers[i].offset + 2 + length;
            // If the data starts at 110 and the next marker is at 310, a fraction of 0.5 keeps 100
            // bytes and the result is 210 long.
            const auto keep =
                static_cast<std::size_t>((markers[i + 1].offset - dataStart) * fraction);
            return Bytes(jpeg.begin(), jpeg.begin() + dataStart + keep);
        }
    }
    throw std::runtime_error("fixture: no scan");
}

Bytes WithRepeatedLastScan(const Bytes& jpeg, int scans) {
    const std::vector<Marker> markers = Markers(jpeg);
    int present = 0;
    std::size_t lastScan = 0;
    for (const Marker& m : markers) {
        if (m.code == 0xDA) {
            ++present;
            lastScan = m.offset;
        }
    }
    const std::size_t eoi = markers.back().offset;
    Bytes out(jpeg.begin(), jpeg.begin() + eoi);
    // Each copy runs from the last SOS up to the EOI. A file with 6 scans asked for 5000 gets 4994
    // copies; one that already has enough is returned unchanged.
    for (int i = present; i < scans; ++i)
        out.insert(out.end(), jpeg.begin() + lastScan, jpeg.begin() + eoi);
    out.insert(out.end(), jpeg.begin() + eoi, jpeg.end());
    return out;
}

Bytes BitmapBytes() {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    const QByteArray& data = buffer.data();
    return Bytes(data.begin(), data.end());
}

int FrameMarker(const Bytes& jpeg) {
    for (const Marker& m : Markers(jpeg)) {
        // 0xC4, 0xC8 and 0xCC lie in the frame header range but are Huffman tables, a reserved
        // code and arithmetic conditioning.
        if (m.code >= 0xC0 && m.code <= 0xCF && m.code != 0xC4 && m.code != 0xC8 && m.code != 0xCC)
            return m.code;
    }
    return 0;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so the one check below catches a failed open, write or flush.
    out.close();
    if (!out)
        throw std::runtime_error("fixture: cannot write " + path.string());
}

// A file that can't be opened gives empty bytes rather than an exception; FrameMarker then returns
// 0.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

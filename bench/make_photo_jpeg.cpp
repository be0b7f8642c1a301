// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a photo-like colour JPEG of the given size: smooth light falling across
// the frame, a few hard-edged shapes and fine grain, so that the entropy coder and
// the inverse DCT see the kind of data a camera makes rather than flat colour.
// Baseline, 4:2:0, quality 90, as cameras and editors write by default.
//
//     make_photo_jpeg OUT.jpg [WIDTH HEIGHT]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// clang-format off: jpeglib.h needs stdio's FILE and size_t first.
#include <jpeglib.h>
// clang-format on

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.jpg [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const int width = argc > 3 ? std::atoi(argv[2]) : 4000;
    const int height = argc > 3 ? std::atoi(argv[3]) : 3000;

    // A fixed linear congruential generator: the same picture on every machine.
    std::uint32_t seed = 12345;
    const auto photoRow = [&](int y, std::vector<std::uint8_t>& samples) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            const double fx = static_cast<double>(x) / width, fy = static_cast<double>(y) / height;
            double r = 90 + 120 * fx + 30 * std::sin(fy * 17);
            double g = 70 + 100 * fy + 40 * std::sin(fx * 23 + fy * 5);
            double b = 160 - 90 * fy + 25 * std::cos(fx * 11);
            // A disc and a band with hard edges, like objects against a sky.
            const double dx = fx - 0.35, dy = fy - 0.55;
            if (dx * dx + dy * dy < 0.04) {
                r = 200;
                g = 60 + 50 * fy;
                b = 40;
            }
            if (fy > 0.8 && fy < 0.83 + 0.02 * std::sin(fx * 40))
                r = g = b = 30;
            const double rgb[3] = {r, g, b};
            for (int c = 0; c < 3; ++c) {
                const int v = static_cast<int>(rgb[c]) + grain;
                samples[static_cast<std::size_t>(x) * 3 + c] =
                    static_cast<std::uint8_t>(v < 0     ? 0
                                              : v > 255 ? 255
                                                        : v);
            }
        }
    };
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // libjpeg's defaults are baseline with 4:2:0 chroma; its errors end the process.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        photoRow(static_cast<int>(cinfo.next_scanline), samples);
        JSAMPROW row = samples.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

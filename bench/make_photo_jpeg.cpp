// Writes a photo-like colour JPEG of the given size: smooth light falling across
// the frame, a few hard-edged shapes and fine grain, so that the entropy coder and
// the inverse DCT see the kind of data a camera makes rather than flat colour.
// Baseline, 4:2:0, quality 90, as cameras and editors write by default.
//
//     make_photo_jpeg OUT.jpg [WIDTH HEIGHT]
#include "tests/graphics/jpeg_fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.jpg [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const int width = argc > 3 ? std::atoi(argv[2]) : 4000;
    const int height = argc > 3 ? std::atoi(argv[3]) : 3000;

    // A fixed linear congruential generator: the same picture on every machine.
    std::uint32_t seed = 12345;
    const auto photoRow = [&](int y, std::span<std::uint8_t> samples) {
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
    try {
        WriteFile(argv[1], EncodeJpeg({.width = width,
                                       .height = height,
                                       .components = 3,
                                       .quality = 90,
                                       .rows = photoRow}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Small picture files made on the spot for the loader's tests, its hostile corpus
// and the benchmarks: JPEGs written by libjpeg's compressor, plus byte surgery
// that turns them into the damaged and hostile files a loader must survive.
// Checking the results is left to the callers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct JpegParams {
    int width = 16;
    int height = 8;
    // 1 = grayscale, 3 = RGB (stored as YCbCr), 4 = CMYK with an Adobe marker.
    int components = 1;
    bool progressive = false;
    // Arithmetic coding instead of Huffman tables.
    bool arithmetic = false;
    int quality = 95;
    // The value of every pixel, one per component; rows below `split` (when
    // above 0) get their inverse, so that truncation shows.
    std::uint8_t value[4] = {200, 40, 90, 255};
    int split = 0;
    // Colour at full resolution (4:4:4) rather than libjpeg's default 4:2:0.
    bool fullChroma = false;
    // When set, fills each row's samples (components interleaved) in place of
    // `value` and `split`. Rows come in order from the top, so it may keep state.
    std::function<void(int y, std::span<std::uint8_t> samples)> rows = nullptr;
};

Bytes EncodeJpeg(const JpegParams& params);

// The same file with the frame header declaring another size.
Bytes WithDeclaredSize(Bytes jpeg, int width, int height);

// The file cut inside its first scan, keeping this fraction of the scan's data
// (0 keeps just the headers).
Bytes CutInFirstScan(const Bytes& jpeg, double fraction);

// The file with its last scan repeated until it holds `scans` scans in all.
Bytes WithRepeatedLastScan(const Bytes& jpeg, int scans);

// A 4 x 2 Windows bitmap.
Bytes BitmapBytes();

// The marker of the first frame header (0xC0 baseline, 0xC2 progressive), or 0.
int FrameMarker(const Bytes& jpeg);

// Writes the file from scratch; throws std::runtime_error when that fails.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

// SPDX-License-Identifier: GPL-3.0-or-later
// Loading JPEG files through the program's picture (extension lookup, file read,
// libjpeg decode, image) against the floor of a bare libjpeg loop over the same
// file: read it, decode it at full size into one buffer, free it.
//
//     bench_picture NAME=FILE... [benchmark flags]
#include "bench_files.h"

#include "platform/graphics/picture_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// clang-format off: jpeglib.h needs stdio's FILE and size_t first.
#include <jpeglib.h>
// clang-format on

namespace {

// The plain way to decode a file with libjpeg, as its own example program does:
// several rows per call, straight into the output buffer.
void BareDecode(const std::string& path) {
    const std::string bytes = ReadAll(path);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space != JCS_GRAYSCALE)
        cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride =
        (static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components + 3) & ~3u;
    auto* pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[8];
        for (int i = 0; i < 8; ++i)
            rows[i] =
                pixels + stride * std::min(cinfo.output_scanline + i, cinfo.output_height - 1);
        jpeg_read_scanlines(&cinfo, rows, 8);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels[0]);
    std::free(pixels);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string::size_type eq = arg.find('=');
        if (arg.starts_with("--") || eq == std::string::npos) {
            rest.push_back(argv[i]);
            continue;
        }
        const std::string name = arg.substr(0, eq);
        const std::string path = arg.substr(eq + 1);
        benchmark::RegisterBenchmark(("load/" + name).c_str(),
                                     [path](benchmark::State& state) {
                                         for (auto _ : state) {
                                             const QImage picture = LoadPictureFile(path);
                                             benchmark::DoNotOptimize(picture.width());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("floor/" + name).c_str(),
                                     [path](benchmark::State& state) {
                                         for (auto _ : state)
                                             BareDecode(path);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

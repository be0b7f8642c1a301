// Loads a generated corpus of hostile pictures, each named .jpg and each in a
// child process of its own, so that a crash is seen as one and the child's time
// and peak memory can be measured: an empty file, a bitmap, random bytes, the
// shipped picture cut at every KiB, progressive headers that declare 65500 x 65500
// and 30000 x 30000 pixels and 8192 x 8192 (the bound itself), a file of 5000 scans and an
// arithmetic-coded one. Each must end in its expected outcome, within 1 s and 512 MB.
//
//     hostile_pictures PIC02.JPG [KEEP-DIR]
#include "platform/graphics/picture.h"
#include "platform/sysutils/exceptions.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// clang-format off: jpeglib.h needs stdio's FILE and size_t first.
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

namespace {

using Bytes = std::string;

struct Sample {
    std::string name;
    Bytes bytes;
    std::string expected; // "ok", "ok or error", or the error's text
};

std::string JpegError(int code) {
    return "JPEG error #" + std::to_string(code);
}

// A small colour JPEG; progressive when asked, arithmetic-coded when asked.
Bytes Encode(int width, int height, bool progressive, bool arithmetic, bool full = false) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
    // Full-resolution colour: the largest coefficient buffer per pixel.
    if (full)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width * 3; ++x)
            row[x] = static_cast<unsigned char>((x * 7 + cinfo.next_scanline * 13) & 0xFF);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// Offsets of every marker FF xx with xx the given code, in stream order.
std::vector<std::size_t> Markers(const Bytes& bytes, unsigned char code) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xFF &&
            static_cast<unsigned char>(bytes[i + 1]) == code)
            at.push_back(i);
    return at;
}

// The same stream with the frame header declaring another size.
Bytes WithSize(Bytes bytes, int width, int height) {
    const std::size_t sof = Markers(bytes, 0xC2).at(0);
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

// The last scan of a progressive stream repeated until there are `scans`.
Bytes WithScans(const Bytes& bytes, int scans) {
    const std::vector<std::size_t> sos = Markers(bytes, 0xDA);
    const std::size_t last = sos.back();
    const std::size_t eoi = bytes.size() - 2;
    Bytes out = bytes.substr(0, eoi);
    for (int i = static_cast<int>(sos.size()); i < scans; ++i)
        out += bytes.substr(last, eoi - last);
    return out + bytes.substr(eoi);
}

Bytes Bitmap() {
    // A 2 x 2 24-bit BMP: file header, info header, two padded rows.
    const unsigned char bmp[] = {
        'B', 'M', 70, 0, 0,  0, 0,   0, 0, 0, 54,  0, 0, 0, 40, 0, 0,   0,   2,   0,   0, 0, 2, 0,
        0,   0,   1,  0, 24, 0, 0,   0, 0, 0, 16,  0, 0, 0, 0,  0, 0,   0,   0,   0,   0, 0, 0, 0,
        0,   0,   0,  0, 0,  0, 255, 0, 0, 0, 255, 0, 0, 0, 0,  0, 255, 255, 255, 255, 0, 0};
    return Bytes(reinterpret_cast<const char*>(bmp), sizeof bmp);
}

Bytes Random(std::size_t size) {
    Bytes bytes(size, '\0');
    std::uint32_t seed = 2024;
    for (char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<char>(seed >> 24);
    }
    bytes[0] = 0x42; // never a JPEG's first byte
    return bytes;
}

std::vector<Sample> Corpus(const Bytes& pic02) {
    const Bytes progressive = Encode(64, 64, true, false);
    std::vector<Sample> corpus = {
        {"empty", "", JpegError(JERR_INPUT_EMPTY)},
        {"bitmap", Bitmap(), JpegError(JERR_NO_SOI)},
        {"random", Random(4096), JpegError(JERR_NO_SOI)},
        {"progressive-65500x65500", WithSize(progressive, 65500, 65500),
         JpegError(JERR_OUT_OF_MEMORY)},
        {"progressive-30000x30000", WithSize(progressive, 30000, 30000),
         JpegError(JERR_OUT_OF_MEMORY)},
        {"progressive-5000-scans", WithScans(progressive, 5000), JpegError(JERR_OUT_OF_MEMORY)},
        {"arithmetic", Encode(64, 48, false, true), "ok"},
        // At the 64-megapixel bound itself, 4:2:0 and 4:4:4. The second would take
        // some 580 MB, its coefficients plus the picture, and is refused for it.
        {"progressive-8192x8192", WithSize(progressive, 8192, 8192), "ok"},
        {"progressive-444-8192x8192", WithSize(Encode(64, 64, true, false, true), 8192, 8192),
         JpegError(JERR_OUT_OF_MEMORY)},
        {"pic02-whole", pic02, "ok"},
    };
    // A file that breaks off shows what was decoded; one cut inside its header
    // may fail instead. Either way, never worse.
    for (std::size_t cut = 1024; cut < pic02.size(); cut += 1024)
        corpus.push_back({"pic02-cut-" + std::to_string(cut), pic02.substr(0, cut), "ok or error"});
    return corpus;
}

struct Outcome {
    std::string text;
    int status;
    double seconds;
    long peakKb;
};

// Loads the file in a child and reports what it printed, how it ended, its wall
// time and its peak resident memory.
Outcome LoadInChild(const std::string& path) {
    int out[2];
    if (::pipe(out) != 0)
        std::exit(2);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        std::string text;
        try {
            TPicture picture;
            picture.LoadFromFile(path);
            text = "ok";
        } catch (const Exception& e) {
            text = e.what();
        }
        (void)!::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {text, status, seconds, usage.ru_maxrss};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PIC02.JPG [KEEP-DIR]\n", argv[0]);
        return 2;
    }
    std::stringstream pic02;
    pic02 << std::ifstream(argv[1], std::ios::binary).rdbuf();
    std::string dir = argc > 2 ? argv[2] : "";
    char scratch[] = "/tmp/fiztest-hostile.XXXXXX";
    if (dir.empty() && (dir = ::mkdtemp(scratch) ? scratch : "").empty())
        return 2;

    int wrong = 0;
    const std::vector<Sample> corpus = Corpus(pic02.str());
    for (const Sample& sample : corpus) {
        const std::string path = dir + "/" + sample.name + ".jpg";
        std::ofstream(path, std::ios::binary) << sample.bytes;
        const Outcome o = LoadInChild(path);
        const bool crashed = !WIFEXITED(o.status) || WEXITSTATUS(o.status) != 0;
        const bool expected = sample.expected == "ok or error"
                                  ? o.text == "ok" || o.text.starts_with("JPEG error #")
                                  : o.text == sample.expected;
        const bool withinBounds = o.seconds < 1.0 && o.peakKb < 512 * 1024;
        const bool ok = !crashed && expected && withinBounds;
        std::printf("%-26s %-18s %6.3f s %7.1f MB %s\n", sample.name.c_str(),
                    crashed ? "CRASHED" : o.text.c_str(), o.seconds, o.peakKb / 1024.0,
                    !withinBounds ? "<- over 1 s or 512 MB"
                    : !ok         ? ("<- expected " + sample.expected).c_str()
                                  : "");
        if (!ok)
            ++wrong;
        if (argc <= 2)
            ::unlink(path.c_str());
    }
    if (argc <= 2)
        ::rmdir(dir.c_str());
    std::printf("%zu hostile pictures, %d wrong\n", corpus.size(), wrong);
    return wrong == 0 ? 0 : 1;
}

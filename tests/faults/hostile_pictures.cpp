// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a generated corpus of hostile pictures, each named .jpg and each in a
// child process of its own, so that a crash is seen as one and the child's time
// and peak memory can be measured: an empty file, a bitmap, random bytes, the
// shipped picture cut at every KiB, progressive headers that declare 65500 x 65500
// and 30000 x 30000 pixels and 8192 x 8192 (the bound itself), a file of 5000 scans and an
// arithmetic-coded one. Each must end in its expected outcome, within 1 s and 512 MB.
//
//     hostile_pictures PIC02.JPG [KEEP-DIR]
#include "platform/graphics/picture_file.h"
#include "platform/sysutils/exception.h"
#include "tests/graphics/jpeg_fixtures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <jerror.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Sample {
    std::string name;
    Bytes bytes;
    std::string expected; // "ok", "ok or error", or the error's text
};

std::string JpegError(int code) {
    return "JPEG error #" + std::to_string(code);
}

// A gradient rather than flat colour, so that every scan carries coefficients
// for the decoder to work through.
void Gradient(int y, std::span<std::uint8_t> samples) {
    for (std::size_t x = 0; x < samples.size(); ++x)
        samples[x] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
}

// A small colour JPEG at libjpeg's default quality.
Bytes Encode(int width, int height, bool progressive, bool arithmetic, bool full = false) {
    return EncodeJpeg({.width = width,
                       .height = height,
                       .components = 3,
                       .progressive = progressive,
                       .arithmetic = arithmetic,
                       .quality = 75,
                       // Full-resolution colour: the largest coefficient buffer per pixel.
                       .fullChroma = full,
                       .rows = Gradient});
}

Bytes Random(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t seed = 2024;
    for (std::uint8_t& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    bytes[0] = 0x42; // never a JPEG's first byte
    return bytes;
}

std::vector<Sample> Corpus(const Bytes& pic02) {
    const Bytes progressive = Encode(64, 64, true, false);
    std::vector<Sample> corpus = {
        {"empty", Bytes{}, JpegError(JERR_INPUT_EMPTY)},
        {"bitmap", BitmapBytes(), JpegError(JERR_NO_SOI)},
        {"random", Random(4096), JpegError(JERR_NO_SOI)},
        {"progressive-65500x65500", WithDeclaredSize(progressive, 65500, 65500),
         JpegError(JERR_OUT_OF_MEMORY)},
        {"progressive-30000x30000", WithDeclaredSize(progressive, 30000, 30000),
         JpegError(JERR_OUT_OF_MEMORY)},
        {"progressive-5000-scans", WithRepeatedLastScan(progressive, 5000),
         JpegError(JERR_OUT_OF_MEMORY)},
        {"arithmetic", Encode(64, 48, false, true), "ok"},
        // At the 64-megapixel bound itself, 4:2:0 and 4:4:4. The second would take
        // some 580 MB, its coefficients plus the picture, and is refused for it.
        {"progressive-8192x8192", WithDeclaredSize(progressive, 8192, 8192), "ok"},
        {"progressive-444-8192x8192",
         WithDeclaredSize(Encode(64, 64, true, false, true), 8192, 8192),
         JpegError(JERR_OUT_OF_MEMORY)},
        {"pic02-whole", pic02, "ok"},
    };
    // A file that breaks off shows what was decoded; one cut inside its header
    // may fail instead. Either way, never worse.
    for (std::size_t cut = 1024; cut < pic02.size(); cut += 1024)
        corpus.push_back({"pic02-cut-" + std::to_string(cut),
                          Bytes(pic02.begin(), pic02.begin() + cut), "ok or error"});
    return corpus;
}

struct Outcome {
    std::string text;
    int status;
    double seconds;
    long peakKb;
};

// Loads the file in a child and reports what it printed, how it ended, the
// processor time it took and its peak resident memory. Processor time rather than
// wall time, so that other work on a busy machine doesn't count against the file.
Outcome LoadInChild(const std::string& path) {
    int out[2];
    if (::pipe(out) != 0)
        std::exit(2);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        std::string text;
        try {
            (void)LoadPictureFile(path);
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
    const auto Seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    const double seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return {text, status, seconds, usage.ru_maxrss};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PIC02.JPG [KEEP-DIR]\n", argv[0]);
        return 2;
    }
    std::string dir = argc > 2 ? argv[2] : "";
    char scratch[] = "/tmp/fiztest-hostile.XXXXXX";
    if (dir.empty() && (dir = ::mkdtemp(scratch) ? scratch : "").empty())
        return 2;

    int wrong = 0;
    const std::vector<Sample> corpus = Corpus(ReadFile(argv[1]));
    for (const Sample& sample : corpus) {
        const std::string path = dir + "/" + sample.name + ".jpg";
        WriteFile(path, sample.bytes);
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

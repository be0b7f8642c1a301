// SPDX-License-Identifier: GPL-3.0-or-later
// The wait of several copies of the program appending to one log at once. Each
// copy is a process of its own, as real copies are. In every round all copies
// start together and each appends one line, as when a class finishes a test at
// the same moment; every append is timed. Prints the 50th and 99th percentile of
// those times, the same for one copy alone as the floor, and for comparison the
// times when every copy appends its lines back to back without a pause, which
// keeps the lock busy throughout. An append's time bounds its wait for the lock
// from above.
//
//     bench_lock [copies [rounds [log-bytes]]]
#include "bench_copies.h"
#include "bench_files.h"

#include "engine/log/result_log.h"
#include "platform/sysutils/file_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Runs `copies` processes of `appends` appends each, released at once; returns
// every append's time in milliseconds.
std::vector<double> Run(int copies, int appends) {
    return Records<double>(RunCopies(copies, [appends](int copy) {
        std::vector<double> times;
        for (int i = 0; i < appends; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            AppendLogLine("copy " + std::to_string(copy) + " line " + std::to_string(i));
            const auto end = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        }
        return Bytes(times);
    }));
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1));
    return values[index];
}

std::size_t CountLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

int main(int argc, char** argv) {
    const int copies = argc > 1 ? std::atoi(argv[1]) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 50;
    const std::size_t logBytes = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 100 * 1024;

    const std::string drive = MakeScratchDrive();
    const std::string path = drive + "/result/res.txt";
    const std::string base = MakeLogText(logBytes);
    WriteAll(path, base);

    std::vector<double> alone;
    std::vector<double> together;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<double> one = Run(1, 1);
        alone.insert(alone.end(), one.begin(), one.end());
        const std::vector<double> all = Run(copies, 1);
        together.insert(together.end(), all.begin(), all.end());
    }
    const std::vector<double> loop = Run(copies, rounds);

    // Every line of every copy must have arrived: a lost line would make the
    // times meaningless.
    const std::size_t want = CountLines(base) + static_cast<std::size_t>(rounds) * (1 + 2 * copies);
    const std::size_t got = CountLines(ReadFileBytes(path));
    std::remove(path.c_str());
    ::rmdir((drive + "/result").c_str());
    ::rmdir(drive.c_str());
    if (got != want) {
        std::fprintf(stderr, "the log holds %zu lines, expected %zu\n", got, want);
        return 1;
    }
    std::printf("alone_p50_ms %.3f\nalone_p99_ms %.3f\n", Percentile(alone, 50),
                Percentile(alone, 99));
    std::printf("together_p50_ms %.3f\ntogether_p99_ms %.3f\ntogether_max_ms %.3f\n",
                Percentile(together, 50), Percentile(together, 99), Percentile(together, 100));
    std::printf("loop_p50_ms %.3f\nloop_p99_ms %.3f\nloop_max_ms %.3f\n", Percentile(loop, 50),
                Percentile(loop, 99), Percentile(loop, 100));
    return 0;
}

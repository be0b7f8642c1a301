// SPDX-License-Identifier: GPL-3.0-or-later
// A classroom finishing at once: `copies` processes, each a copy of the program
// appending its result, released so that their appends start spread evenly over
// 50 ms, against one log of the given size. Every round starts again from the
// same log. Reports the results lost (an append that failed, or a line missing
// from the log or there twice) and the time of every append, which is its wait
// for the lock plus its own work.
//
//     bench_burst [copies [log-bytes [rounds]]]
// prints "lost <n>", "p50_ms <ms>" and "slowest_ms <ms>". The log lives below
// $BENCH_DIR, which may be a share mounted from a server.
#include "bench_copies.h"
#include "bench_files.h"

#include "engine/log/result_log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kSpread{50};

struct Outcome {
    double ms;
    bool appended;
};

std::string LineOf(int round, int copy) {
    return "burst " + std::to_string(round) + " copy " + std::to_string(copy);
}

// One copy: waits for its moment within the spread, appends, reports.
Outcome Copy(int round, int copy, int copies) {
    std::this_thread::sleep_for(kSpread * copy / std::max(1, copies - 1));
    Outcome outcome{0, true};
    const auto begin = std::chrono::steady_clock::now();
    try {
        AppendLogLine(LineOf(round, copy));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "copy %d: %s\n", copy, e.what());
        outcome.appended = false;
    }
    outcome.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return outcome;
}

// How many of the round's lines are not in the log exactly once, each on a line
// of its own.
int Missing(const std::string& log, int round, int copies) {
    int missing = 0;
    for (int c = 0; c < copies; ++c) {
        const std::string line = "\r\n" + LineOf(round, c) + "\r\n";
        const std::size_t first = log.find(line);
        if (first == std::string::npos || log.find(line, first + 1) != std::string::npos)
            ++missing;
    }
    return missing;
}

} // namespace

int main(int argc, char** argv) {
    const int copies = argc > 1 ? std::atoi(argv[1]) : 32;
    const std::size_t logBytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1024 * 1024;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;

    const std::string drive = MakeScratchDrive();
    const std::string path = drive + "/result/res.txt";
    const std::string base = MakeLogText(logBytes);
    std::vector<double> times;
    int lost = 0;
    for (int round = 0; round < rounds; ++round) {
        WriteAll(path, base);
        int failed = 0;
        const std::vector<Outcome> outcomes = Records<Outcome>(RunCopies(copies, [&](int copy) {
            return Bytes(std::vector<Outcome>{Copy(round, copy, copies)});
        }));
        for (const Outcome& outcome : outcomes) {
            times.push_back(outcome.ms);
            failed += outcome.appended ? 0 : 1;
        }
        // A failed append's line is missing too; a line missing with no failure
        // reported counts as well, each result once.
        lost += std::max(failed, Missing("\r\n" + ReadAll(path), round, copies));
    }
    std::remove(path.c_str());
    ::rmdir((drive + "/result").c_str());
    ::rmdir(drive.c_str());

    std::sort(times.begin(), times.end());
    std::printf("lost %d\np50_ms %.1f\nslowest_ms %.1f\n", lost, times[times.size() / 2],
                times.back());
    return 0;
}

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
#include "bench_files.h"

#include "engine/result_log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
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

// One copy: waits for the start, then for its moment within the spread, appends.
[[noreturn]] void Copy(int go, int results, int round, int copy, int copies) {
    char start;
    if (::read(go, &start, 1) != 0)
        ::_exit(3);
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
    ::_exit(::write(results, &outcome, sizeof outcome) == sizeof outcome ? 0 : 4);
}

// The outcomes of one round's copies, in no particular order.
std::vector<Outcome> Round(int round, int copies) {
    int go[2];
    int results[2];
    if (::pipe(go) != 0 || ::pipe(results) != 0)
        std::exit(2);
    std::vector<pid_t> children;
    for (int c = 0; c < copies; ++c) {
        const pid_t pid = ::fork();
        if (pid < 0)
            std::exit(2);
        if (pid == 0) {
            ::close(go[1]);
            ::close(results[0]);
            Copy(go[0], results[1], round, c, copies);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(results[1]);
    ::close(go[1]); // every copy's read returns now: the start
    std::vector<Outcome> outcomes;
    Outcome outcome;
    while (::read(results[0], &outcome, sizeof outcome) == sizeof outcome)
        outcomes.push_back(outcome);
    ::close(results[0]);
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "a copy ended abnormally (status %d)\n", status);
            std::exit(1);
        }
    }
    return outcomes;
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
        for (const Outcome& outcome : Round(round, copies)) {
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

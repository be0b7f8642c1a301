// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window on a large log, on any Qt platform (offscreen will do):
// the time to open it and have its first frame's work done, its resident memory
// then, and the CPU time of the window's reloading after one line is appended
// (the log only grew: read on from where it stopped) against after the log is
// replaced by a copy of itself (read anew), each the median of ROUNDS; and the
// longest the window's thread took no events while opening it.
//
//     bench_results_window LOG [ROUNDS]
// prints "open_ms", "stall_ms", "rss_kb", "grown_cpu_ms" and "anew_cpu_ms".
#include "results/results_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

double CpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;)
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

// Waits till the window shows the reading it is doing.
void WaitTillShown(ResultsWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &ResultsWindow::LogsShown, &loop, &QEventLoop::quit);
    loop.exec();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_results_window LOG [ROUNDS]\n");
        return 2;
    }
    const std::string log = argv[1];
    const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    QApplication app(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    ResultsWindow window;
    window.OpenLogs({{log, log}});
    window.show();
    // The longest the window's thread went without taking its events while the
    // logs were read and shown.
    auto tick = std::chrono::steady_clock::now();
    double stallMs = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        stallMs = std::max(stallMs, std::chrono::duration<double, std::milli>(now - tick).count());
        tick = now;
    });
    ticker.start(5);
    WaitTillShown(window);
    QApplication::processEvents();
    ticker.stop();
    const double openMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long rss = ResidentKb();

    std::vector<double> grown, anew;
    for (int i = 0; i < rounds; ++i) {
        // "Иванов Иван 7А -- 5" in Windows-1251.
        std::ofstream(log, std::ios::binary | std::ios::app)
            << "\xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED 7\xC0 -- 5\r\n";
        double before = CpuMs();
        window.Reload();
        WaitTillShown(window);
        grown.push_back(CpuMs() - before);

        const std::string copy = log + ".copy";
        std::filesystem::copy_file(log, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(copy, log);
        before = CpuMs();
        window.Reload();
        WaitTillShown(window);
        anew.push_back(CpuMs() - before);
    }
    std::printf("open_ms %.1f\nstall_ms %.1f\nrss_kb %ld\ngrown_cpu_ms %.1f\nanew_cpu_ms %.1f\n",
                openMs, stallMs, rss, Median(grown), Median(anew));
    return 0;
}

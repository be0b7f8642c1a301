// SPDX-License-Identifier: GPL-3.0-or-later
// Appending one line to result logs of 1 KB to 100 MB, against the floor of the
// same work done plainly: read the file at one go, write a new file of it and
// the line, flush it, rename it over the log and flush the directory. For
// comparison, the least any append can do: write the line at the end (O_APPEND)
// and flush its data. The program's append adds its row to the attempt record
// as well; the same append with the record switched off shows what the record
// costs. Every iteration starts from the same log, rewritten and flushed while
// the clock is stopped; the record grows by a row each time, as it does.
#include "bench_files.h"

#include "engine/log/result_log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// "Иванов Пётр 8б -- 6", as the program passes it and as the log stores it.
const std::string LineUtf8 =
    "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2 \xD0\x9F\xD1\x91\xD1\x82\xD1\x80 "
    "8\xD0\xB1 -- 6";
const std::string LineCp1251 = "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0 8\xE1 -- 6\r\n";

void FlushOrThrow(int fd) {
    if (::fsync(fd) != 0)
        throw std::runtime_error("fsync failed");
}

// The least a rewrite that survives a crash has to do.
void PlainAppend(const std::string& directory, const std::string& path) {
    std::string bytes = ReadAll(path);
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("create failed");
    iovec pieces[] = {{bytes.data(), bytes.size()},
                      {const_cast<char*>(LineCp1251.data()), LineCp1251.size()}};
    if (::writev(fd, pieces, 2) != static_cast<ssize_t>(bytes.size() + LineCp1251.size()))
        throw std::runtime_error("write failed");
    FlushOrThrow(fd);
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error("rename failed");
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FlushOrThrow(dir);
    ::close(dir);
}

// The line at the end of the file and its data on the disk, nothing more.
void EndAppend(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("open failed");
    if (::write(fd, LineCp1251.data(), LineCp1251.size()) !=
        static_cast<ssize_t>(LineCp1251.size()))
        throw std::runtime_error("write failed");
    if (::fdatasync(fd) != 0)
        throw std::runtime_error("fdatasync failed");
    ::close(fd);
}

struct Size {
    const char* name;
    std::size_t bytes;
    int iterations; // per repetition; the restore between them is not timed but takes as long
};
constexpr Size Sizes[] = {{"1KB", 1024, 50},
                          {"100KB", 100 * 1024, 50},
                          {"1MB", 1024 * 1024, 30},
                          {"10MB", 10 * 1024 * 1024, 10},
                          {"100MB", 100 * 1024 * 1024, 3}};

template <class Append>
void Time(benchmark::State& state, const std::string& path, const std::string& base,
          Append append) {
    for (auto _ : state) {
        state.PauseTiming();
        WriteAll(path, base);
        state.ResumeTiming();
        append();
    }
}

void Register(const std::string& directory, const std::string& path) {
    for (const Size& size : Sizes) {
        const std::string base = MakeLogText(size.bytes);
        const std::string name = std::string("/") + size.name;
        // Side by side, size by size; bench/run interleaves their repetitions at
        // random.
        const auto add = [&](const std::string& kind, auto append) {
            benchmark::RegisterBenchmark(
                (kind + name).c_str(),
                [base, path, append](benchmark::State& state) { Time(state, path, base, append); })
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(size.iterations)
                ->UseRealTime();
        };
        add("append", [] { AppendLogLine(LineUtf8, "6"); });
        add("norecord", [] {
            ::setenv("FIZTEST_NO_ATTEMPT_RECORD", "1", 1);
            AppendLogLine(LineUtf8, "6");
            ::unsetenv("FIZTEST_NO_ATTEMPT_RECORD");
        });
        add("floor", [directory, path] { PlainAppend(directory, path); });
        add("endappend", [path] { EndAppend(path); });
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string drive = MakeScratchDrive();
    const std::string directory = drive + "/result";
    const std::string path = directory + "/res.txt";
    Register(directory, path);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(path.c_str());
    std::remove((directory + "/attempts.csv").c_str());
    ::rmdir(directory.c_str());
    ::rmdir(drive.c_str());
}

// Appending one line to result logs of 1 KB to 10 MB, against the floor of the
// same work done plainly: read the file, write a temporary copy with the line
// added, flush it, rename it over the log and flush the directory. Both start
// every iteration from the same log, rewritten while the clock is stopped.
#include "bench_files.h"

#include "engine/result_log.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include <fcntl.h>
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

// The least an append that survives a crash has to do.
void PlainAppend(const std::string& directory, const std::string& path) {
    std::string bytes = ReadAll(path);
    bytes += LineCp1251;
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("create failed");
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write failed");
    FlushOrThrow(fd);
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error("rename failed");
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FlushOrThrow(dir);
    ::close(dir);
}

struct Size {
    const char* name;
    std::size_t bytes;
};
constexpr Size Sizes[] = {
    {"1KB", 1024}, {"100KB", 100 * 1024}, {"1MB", 1024 * 1024}, {"10MB", 10 * 1024 * 1024}};

void Register(const std::string& directory, const std::string& path) {
    for (const Size& size : Sizes) {
        const std::string base = MakeLogText(size.bytes);
        // Ours and the floor side by side, size by size; bench/run interleaves
        // their repetitions at random.
        benchmark::RegisterBenchmark((std::string("append/") + size.name).c_str(),
                                     [base, path](benchmark::State& state) {
                                         for (auto _ : state) {
                                             state.PauseTiming();
                                             WriteAll(path, base);
                                             state.ResumeTiming();
                                             AppendLogLine(LineUtf8);
                                         }
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("floor/") + size.name).c_str(),
                                     [base, directory, path](benchmark::State& state) {
                                         for (auto _ : state) {
                                             state.PauseTiming();
                                             WriteAll(path, base);
                                             state.ResumeTiming();
                                             PlainAppend(directory, path);
                                         }
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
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
    ::rmdir(directory.c_str());
    ::rmdir(drive.c_str());
}

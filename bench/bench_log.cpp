// SPDX-License-Identifier: GPL-3.0-or-later
// Appending one line to result logs of 1 KB to 1 GB, each figure beside a floor
// that does the least the same work needs, in the same run:
//
// - append: the program's append with its attempt record, where the state it
//   kept of the log still fits (the usual case); floor: open, lock, pwrite at
//   the end and fsync the log, without reading; open, lock and pwrite the
//   record, which is not flushed.
// - fullcheck: the same append when the log must be checked whole (touched
//   before each, so that the state no longer fits); fairfloor: open, lock, one read of the whole
//   log, a vectorised form check, pwrite and fsync, and the record's write as above.
// - norecord: the append with the record switched off, for what the record costs.
// - nultail: the append to a 100 MB log whose text ends at a NUL, a few bytes
//   before the file does, against the floor of the same size.
//
// Each size has a log of its own; the logs only grow, by a line an iteration.
#include "bench_files.h"

#include "engine/log/result_log.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <immintrin.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "Иванов Пётр 8б -- 6", as the program passes it and as the log stores it.
const std::string LineUtf8 =
    "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2 \xD0\x9F\xD1\x91\xD1\x82\xD1\x80 "
    "8\xD0\xB1 -- 6";
const std::string LineCp1251 = "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0 8\xE1 -- 6\r\n";
// A record's row of about the length the program writes.
const std::string RecordRow = std::string(258, 'r') + "\r\n";

void Check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(what);
}

int OpenLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    Check(fd >= 0, "open failed");
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    Check(::fcntl(fd, F_OFD_SETLKW, &lock) == 0, "lock failed");
    return fd;
}

void WriteAtEnd(int fd, const std::string& bytes) {
    struct stat info;
    Check(::fstat(fd, &info) == 0, "fstat failed");
    Check(::pwrite(fd, bytes.data(), bytes.size(), info.st_size) ==
              static_cast<ssize_t>(bytes.size()),
          "write failed");
}

void WriteAtEndAndFlush(int fd, const std::string& bytes) {
    WriteAtEnd(fd, bytes);
    Check(::fsync(fd) == 0, "fsync failed");
}

// The record's row: written at the end, not flushed.
void AddRecordRow(const std::string& dir) {
    const int fd = OpenLocked(dir + "/attempts.csv");
    WriteAtEnd(fd, RecordRow);
    ::close(fd);
}

// CR exactly before LF, no NUL, an LF at the end: 32 bytes a step with AVX2.
__attribute__((target("avx2"))) bool FormHolds(const char* t, std::size_t n) {
    std::uint32_t carry = 0, bad = 0;
    std::size_t i = 0;
    long long lines = 0;
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n'),
                  nul = _mm256_setzero_si256();
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
        const auto crs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr)));
        const auto lfs = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf)));
        const auto nuls =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, nul)));
        bad |= (((crs << 1) | carry) ^ lfs) | nuls;
        carry = crs >> 31;
        lines += std::popcount(lfs);
    }
    for (; i < n; ++i) {
        bad |= static_cast<std::uint32_t>((carry != 0) != (t[i] == '\n')) | (t[i] == '\0');
        carry = t[i] == '\r';
    }
    benchmark::DoNotOptimize(lines);
    return bad == 0 && (n == 0 || t[n - 1] == '\n');
}

void Floor(const std::string& dir) {
    const int fd = OpenLocked(dir + "/res.txt");
    WriteAtEndAndFlush(fd, LineCp1251);
    ::close(fd);
    AddRecordRow(dir);
}

void FairFloor(const std::string& dir) {
    const int fd = OpenLocked(dir + "/res.txt");
    struct stat info;
    Check(::fstat(fd, &info) == 0, "fstat failed");
    // One buffer for every run, grown to the largest log: the floor pays for
    // the read, not for fresh pages.
    static std::string bytes;
    const auto size = static_cast<std::size_t>(info.st_size);
    if (bytes.size() < size)
        bytes.resize(size + (size >> 4));
    Check(::pread(fd, bytes.data(), size, 0) == info.st_size, "read failed");
    Check(FormHolds(bytes.data(), size), "the log is not in written form");
    WriteAtEndAndFlush(fd, LineCp1251);
    ::close(fd);
    AddRecordRow(dir);
}

// A log of `size` bytes of result lines and then `tail`, written in pieces and
// flushed.
void MakeLog(const std::string& path, std::size_t size, const std::string& tail) {
    const std::string piece = MakeLogText(std::min<std::size_t>(size, 1 << 20));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0, "create failed");
    for (std::size_t written = 0; written < size; written += piece.size())
        Check(::write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size()),
              "write failed");
    Check(::write(fd, tail.data(), tail.size()) == static_cast<ssize_t>(tail.size()),
          "write failed");
    Check(::fsync(fd) == 0, "fsync failed");
    ::close(fd);
}

struct Size {
    const char* name;
    std::size_t bytes;
    int iterations;     // of the appends that don't read the log
    int readIterations; // of those that do
};
constexpr Size Sizes[] = {{"1KB", 1024, 50, 50},
                          {"1MB", 1 << 20, 50, 30},
                          {"100MB", 100 << 20, 30, 5},
                          {"1GB", std::size_t{1} << 30, 30, 3}};

std::map<std::string, std::string> drives; // by log, the drive it lives on

void UseDrive(const std::string& drive) {
    ::setenv("FIZTEST_DRIVE_C", drive.c_str(), 1);
}

void Register(const std::string& name, int iterations, std::string drive,
              void (*each)(const std::string& drive, benchmark::State& state)) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [drive, each](benchmark::State& state) {
                                     UseDrive(drive);
                                     // The floors change the log between runs:
                                     // the state is made to fit again untimed.
                                     AppendLogLine(LineUtf8, "6");
                                     each(drive, state);
                                 })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(iterations)
        ->UseRealTime();
}

void Appends(const std::string&, benchmark::State& state) {
    for (auto _ : state)
        AppendLogLine(LineUtf8, "6");
}

// The log touched before each append, as another machine's append would change
// it: the state no longer fits, and the append checks the log whole.
void FullChecks(const std::string& drive, benchmark::State& state) {
    const std::string log = drive + "/result/res.txt";
    for (auto _ : state) {
        state.PauseTiming();
        Check(::utimensat(AT_FDCWD, log.c_str(), nullptr, 0) == 0, "touch failed");
        state.ResumeTiming();
        AppendLogLine(LineUtf8, "6");
    }
}

void WithoutRecord(const std::string&, benchmark::State& state) {
    ::setenv("FIZTEST_NO_ATTEMPT_RECORD", "1", 1);
    for (auto _ : state)
        AppendLogLine(LineUtf8, "6");
    ::unsetenv("FIZTEST_NO_ATTEMPT_RECORD");
}

void Floors(const std::string& drive, benchmark::State& state) {
    for (auto _ : state)
        Floor(drive + "/result");
}

void FairFloors(const std::string& drive, benchmark::State& state) {
    for (auto _ : state)
        FairFloor(drive + "/result");
}

} // namespace

int main(int argc, char** argv) {
    for (const Size& size : Sizes) {
        const std::string drive = MakeScratchDrive();
        MakeLog(drive + "/result/res.txt", size.bytes, "");
        drives[size.name] = drive;
        UseDrive(drive); // the record made with its header, as the program makes it
        AppendLogLine(LineUtf8, "6");
        const std::string tag = std::string("/") + size.name;
        Register("append" + tag, size.iterations, drive, Appends);
        Register("norecord" + tag, size.iterations, drive, WithoutRecord);
        Register("floor" + tag, size.iterations, drive, Floors);
        Register("fullcheck" + tag, size.readIterations, drive, FullChecks);
        Register("fairfloor" + tag, size.readIterations, drive, FairFloors);
    }
    const std::string nulDrive = MakeScratchDrive();
    MakeLog(nulDrive + "/result/res.txt", 100 << 20, std::string(16, '\0'));
    drives["nultail"] = nulDrive;
    Register("nultail/100MB", 30, nulDrive, Appends);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, drive] : drives)
        std::filesystem::remove_all(drive);
}

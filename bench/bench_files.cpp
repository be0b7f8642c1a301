// SPDX-License-Identifier: GPL-3.0-or-later
// Plain file helpers for the benchmarks. They use the system calls directly so
// that the floors they help measure don't share any code with the program.
#include "bench_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

} // namespace

// The cheapest whole-file read: a buffer of the file's size and one read into
// it. It shares no code with the program on purpose: were the floors to read
// with the program's code, a slower read there would slow both sides alike.
std::string ReadAll(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        Fail("open", path);
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(bytes.size()))
        Fail("read", path);
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("create", path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            ::close(fd);
            Fail("write", path);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        Fail("fsync", path);
    }
    ::close(fd);
}

std::string MakeScratchDrive() {
    const char* base = std::getenv("BENCH_DIR");
    if (base == nullptr || *base == '\0')
        base = std::getenv("TMPDIR");
    if (base == nullptr || *base == '\0')
        base = "/var/tmp";
    std::string drive = std::string(base) + "/fiztest-bench.XXXXXX";
    if (::mkdtemp(drive.data()) == nullptr)
        Fail("mkdtemp", drive);
    if (::mkdir((drive + "/result").c_str(), 0755) != 0)
        Fail("mkdir", drive + "/result");
    ::setenv("FIZTEST_DRIVE_C", drive.c_str(), 1);
    return drive;
}

std::string MakeLogText(std::size_t size) {
    // Windows-1251 Cyrillic, as real lines are: "Иванов Пётр 8б -- 6".
    static const std::string line = "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0 8\xE1 -- 6\r\n";
    std::string text;
    text.reserve(size + line.size());
    while (text.size() + line.size() <= size)
        text += line;
    return text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/file_services.h"

#include "platform/sysutils/exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// strerror_r comes in a GNU flavour returning the text and an XSI one filling the
// buffer; these overloads accept whichever the C library provides.
[[maybe_unused]] const char* ErrorText(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* result, const char*) {
    return result;
}

} // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0)
        ::close(fd_);
}

int UniqueFd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset) {
    std::size_t have = 0;
    while (have < size) {
        const ssize_t got =
            ::pread(fd, buffer + have, size - have, offset + static_cast<off_t>(have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(have);
}

int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        if (put == 0)
            return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(put));
        offset += put;
    }
    return 0;
}

std::string SysErrorMessage(int errorCode) {
    char buffer[256] = {};
    std::string text = ErrorText(::strerror_r(errorCode, buffer, sizeof buffer), buffer);
    const std::string::size_type keep = text.find_last_not_of(" \t\r\n.");
    text.erase(keep == std::string::npos ? 0 : keep + 1);
    return text;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void CreateDir(const std::string& path) {
    (void)::mkdir(path.c_str(), 0777);
}

void CreateEmptyFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EFCreateError(path, errno);
    ::close(fd);
}

std::string ReadFileBytes(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a pipe without a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EOSError(errno);
    const UniqueFd file(fd);

    struct stat info;
    if (::fstat(fd, &info) != 0)
        throw EOSError(errno);
    if (S_ISDIR(info.st_mode))
        throw EOSError(EISDIR);
    if (!S_ISREG(info.st_mode))
        throw EOSError(EINVAL);
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        throw EOSError(errno);

    // Read straight into a buffer of the size the file has now, plus one byte so
    // that the end shows without a second pass; a file still growing is followed.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EOSError(errno);
        if (got == 0) {
            bytes.resize(have);
            return bytes;
        }
        have += static_cast<std::size_t>(got);
    }
}

std::string ExpandFileName(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

void Halt(int exitCode) {
    std::fflush(nullptr);
    std::quick_exit(exitCode);
}

std::string DriveC() {
    if (const char* drive = std::getenv("FIZTEST_DRIVE_C"); drive != nullptr && *drive != '\0')
        return drive;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    // No home anywhere: the file system's root is the nearest thing to a drive root.
    return "/";
}

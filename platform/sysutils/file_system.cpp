// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/file_system.h"

#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/unique_fd.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void CreateDir(const std::string& path) {
    (void)::mkdir(path.c_str(), 0777);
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

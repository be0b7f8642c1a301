// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/file_system.h"

#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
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

// What std::filesystem's absolute and lexically_normal give, by hand: the
// program asks for its log's place at start, and their code would bring
// another 128 KiB of libstdc++ into memory for it.
std::string ExpandFileName(const std::string& path) {
    if (path.empty())
        return path;
    std::string full;
    if (path.front() != '/') {
        char* const current = ::getcwd(nullptr, 0);
        if (current == nullptr)
            return path;
        full = current;
        std::free(current);
    }
    full += '/';
    full += path;

    // The names between separators; "." goes, ".." takes the name before it
    // (or nothing, at the root). Either, or a separator at the end, leaves the
    // result ending with a separator, as it names a directory.
    std::vector<std::string_view> names;
    bool directory = false;
    for (std::size_t at = 0; at < full.size();) {
        const std::size_t end = std::min(full.find('/', at), full.size());
        const std::string_view name(full.data() + at, end - at);
        at = end + 1;
        if (name.empty())
            continue;
        directory = name == "." || name == "..";
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (name != ".") {
            names.push_back(name);
        }
    }
    directory = directory || full.back() == '/';

    std::string tidy;
    for (const std::string_view name : names) {
        tidy += '/';
        tidy += name;
    }
    if (tidy.empty() || directory)
        tidy += '/';
    return tidy;
}

std::string JoinPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsWritableDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

int MakeOwnDirectories(const std::string& path) {
    for (std::size_t at = path.find('/', 1); !path.empty(); at = path.find('/', at + 1)) {
        if (::mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (at == std::string::npos)
            break;
    }
    return path.empty() ? ENOENT : 0;
}

std::string AccountStateDirectory() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/')
        return std::string(state) + "/fiztest";
    std::string home;
    if (const char* set = std::getenv("HOME"); set != nullptr && *set == '/')
        home = set;
    else if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr)
        home = entry->pw_dir;
    return home.empty() ? std::string() : home + "/.local/state/fiztest";
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/trusted_open.h"

#include "platform/sysutils/unique_fd.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MostLinks = 8;

// The link's text split at its last slash: the directory to go on from (relative
// to the link's own directory unless absolute) and the name in it.
void SplitTarget(std::string target, std::string& directory, std::string& name) {
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    const std::string::size_type slash = target.rfind('/');
    if (slash == std::string::npos) {
        directory = ".";
        name = target;
    } else {
        directory = slash == 0 ? "/" : target.substr(0, slash);
        name = target.substr(slash + 1);
    }
    if (name.empty())
        name = ".";
}

// The name opened at once where it is no link, the usual case: -1 with errno
// ELOOP where it is one (or, for O_PATH, where it must be looked at first).
// O_NOFOLLOW refuses a link at the end, and an O_PATH open of one opens the link
// itself, which is then refused here.
int OpenIfNoLink(int at, const std::string& name, int flags) {
    if ((flags & O_PATH) == 0)
        return ::openat(at, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    const int file = ::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return -1;
    struct stat info;
    int error = 0;
    if (::fstat(file, &info) != 0)
        error = errno;
    else if (S_ISLNK(info.st_mode))
        error = ELOOP;
    else if ((flags & O_DIRECTORY) != 0 && !S_ISDIR(info.st_mode))
        error = ENOTDIR;
    if (error == 0)
        return file;
    ::close(file);
    errno = error;
    return -1;
}

} // namespace

int OpenTrusted(int dirFd, const std::string& name, int flags) {
    if (const int file = OpenIfNoLink(dirFd, name, flags); file >= 0 || errno != ELOOP)
        return file;
    UniqueFd held; // the directory of a followed link, once there is one
    int at = dirFd;
    std::string current = name;
    for (int links = 0; links <= MostLinks; ++links) {
        // The link itself, opened without following it, is what gets checked and
        // read, so it can't be swapped for another between the two.
        const UniqueFd link(::openat(at, current.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (link.Get() < 0)
            return -1;
        struct stat info;
        if (::fstat(link.Get(), &info) != 0)
            return -1;
        if (!S_ISLNK(info.st_mode))
            return ::openat(at, current.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);

        struct stat directory;
        if (::fstat(at, &directory) != 0)
            return -1;
        if (info.st_uid != ::geteuid() && info.st_uid != directory.st_uid) {
            errno = ELOOP;
            return -1;
        }
        char text[PATH_MAX];
        const ssize_t length = ::readlinkat(link.Get(), "", text, sizeof text);
        if (length < 0)
            return -1;
        if (length == 0 || static_cast<std::size_t>(length) == sizeof text) {
            errno = ENOENT;
            return -1;
        }
        std::string nextDirectory;
        SplitTarget(std::string(text, static_cast<std::size_t>(length)), nextDirectory, current);
        UniqueFd next(::openat(at, nextDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (next.Get() < 0)
            return -1;
        held = std::move(next);
        at = held.Get();
    }
    errno = ELOOP;
    return -1;
}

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

} // namespace

int OpenTrusted(int dirFd, const std::string& name, int flags) {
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/file_open.h"

// Adds O_CLOEXEC to the caller's flags at each open, and cuts paths after their last slash.
int OpenAt(int dirFd, const std::string& name, int flags, int mode) {
    return ::openat(dirFd, name.c_str(), flags | O_CLOEXEC, mode);
}

int OpenPath(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC);
}

std::string DirectoryPart(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    // The slash stays: "a/b" gives "a/", "/x" gives "/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

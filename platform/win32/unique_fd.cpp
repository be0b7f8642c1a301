// SPDX-License-Identifier: GPL-3.0-or-later
// UniqueFd on Windows: the C library's descriptor, whose close closes the file
// handle under it (file_handle.h).
#include "platform/sysutils/unique_fd.h"

#include <io.h>

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::_close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0)
        ::_close(fd_);
}

int UniqueFd::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

UniqueFd DuplicateFd(int fd) {
    return UniqueFd(::_dup(fd));
}

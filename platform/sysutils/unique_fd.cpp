// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Moving an object onto itself would otherwise close the descriptor and keep its dead number.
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
    // Leaving -1 behind keeps two objects from closing the same descriptor.
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

UniqueFd DuplicateFd(int fd) {
    return UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/positional_io.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

void KeepAccessTime(int fd, bool ownedByAccount, int flags) {
    // F_SETFL replaces the status flags as a whole, so any to be kept must be in flags.
    if (ownedByAccount)
        (void)::fcntl(fd, F_SETFL, flags | O_NOATIME);
}

ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset) {
    std::size_t have = 0;
    while (have < size) {
        const ssize_t got =
            ::pread(fd, buffer + have, size - have, offset + static_cast<off_t>(have));
        if (got < 0 && errno == EINTR)
            continue;
        // An error after a partial read drops the count, though the buffer already holds those
        // bytes.
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        // With size 10 and a first read of 4, the next asks for 6 bytes at offset + 4.
        have += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(have);
}

ssize_t ReadOnceAt(int fd, char* buffer, std::size_t size, off_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, offset);
        // errno means something only after a negative result, so the result is tested first.
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        // Without this exit a write that takes nothing would repeat forever.
        if (put == 0)
            return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(put));
        offset += put;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/open_file.h"

#include <sys/stat.h>
#include <unistd.h>

// The fields are filled only after fstat succeeds, so a failure leaves the caller's facts as they
// were.
bool ReadFileFacts(int fd, FileFacts& facts) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    facts.regular = S_ISREG(info.st_mode);
    facts.directory = S_ISDIR(info.st_mode);
    facts.links = info.st_nlink;
    facts.size = info.st_size;
    facts.volume = info.st_dev;
    facts.index = info.st_ino;
    return true;
}

// Growing a file this way adds zero bytes, and the descriptor's own offset doesn't move.
int SetFileLength(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

int FlushToDisk(int fd) {
    return ::fsync(fd);
}

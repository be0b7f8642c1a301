// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine asks of an open file besides its bytes (positional_io.h):
// what kind of file it is, its names and length, which file it is whatever
// name it was opened by, its length set, its data flushed to the disk. On
// Linux fstat(2), ftruncate(2) and fsync(2); on Windows
// GetFileInformationByHandle, SetEndOfFile and FlushFileBuffers. Owners and
// modes are left to the callers that need them.
#pragma once

#include <sys/types.h>

struct FileFacts {
    bool regular = false;
    bool directory = false;
    unsigned long long links = 0;
    off_t size = 0;
    // The file itself: device and inode on Linux, the volume's serial number and
    // the file index on Windows.
    unsigned long long volume = 0;
    unsigned long long index = 0;
};

// The facts of the file open at `fd`. False with errno when they can't be had.
bool ReadFileFacts(int fd, FileFacts& facts);

inline bool SameFile(const FileFacts& a, const FileFacts& b) {
    return a.volume == b.volume && a.index == b.index;
}

// Makes the file `length` bytes long. Returns 0, or -1 with errno.
int SetFileLength(int fd, off_t length);

// Puts the file's data and length on the disk. Returns 0, or -1 with errno.
int FlushToDisk(int fd);

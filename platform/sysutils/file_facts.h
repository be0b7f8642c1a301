// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine asks of an open file besides its bytes (positional_io.h):
// what kind of file it is, its names, length and times, which file it is
// whatever name it was opened by, its length set, space reserved for it, its
// data flushed to the disk. On Linux fstat(2), statx(2), ftruncate(2),
// fallocate(2) and fsync(2); on Windows GetFileInformationByHandle(Ex),
// SetEndOfFile and FlushFileBuffers. Rights are file_rights.h's.
#pragma once

#include <string>

#include <sys/types.h>

struct FileTime {
    long long seconds = 0;
    long long nanoseconds = 0;
};

struct FileFacts {
    bool regular = false;
    bool directory = false;
    bool link = false; // a symbolic link itself, opened with O_PATH | O_NOFOLLOW
    unsigned long long links = 0;
    off_t size = 0;
    // The file itself: device and inode on Linux, the volume's serial number and
    // the file index on Windows.
    unsigned long long volume = 0;
    unsigned long long index = 0;
    bool ownedByAccount = false; // this account's own (on Windows: never said)
    FileTime modified;           // the last write
    FileTime changed;            // the last change of the data or the attributes
};

// The facts of the file open at `fd`. False with errno when they can't be had.
bool ReadFileFacts(int fd, FileFacts& facts);

// The facts of `name` in the directory open at `dirFd`, a link's own rather
// than its target's (fstatat with AT_SYMLINK_NOFOLLOW; on Windows a reparse
// point's). False with errno.
bool ReadFactsAt(int dirFd, const std::string& name, FileFacts& facts);

// The facts of the file at `path`, absolute or relative to the current
// directory, a link's own as ReadFactsAt gives them.
bool ReadFactsOfPath(const std::string& path, FileFacts& facts);

// ReadFileFacts as the file's server has them: a share's client may answer from
// attributes it cached before another machine's write.
bool ReadFreshFileFacts(int fd, FileFacts& facts);

inline bool SameFile(const FileFacts& a, const FileFacts& b) {
    return a.volume == b.volume && a.index == b.index;
}

// Makes the file `length` bytes long. Returns 0, or -1 with errno.
int SetFileLength(int fd, off_t length);

// Reserves the disk space for the bytes from `from` to `to` without changing
// the file's length. Returns 0, or -1 with errno: ENOSPC or EDQUOT for a disk
// that can't hold them; other errnos where the file system reserves nothing.
int ReserveFileSpace(int fd, off_t from, off_t to);

// The share clients whose ways the lock (record_lock.h) and the times below
// work around, asked of the system once for each file an append opens: on a
// share every question is a round trip to the server. Both false on Windows.
struct FileSystemKind {
    bool nfs = false;
    bool smb = false; // CIFS or SMB2/3
};
FileSystemKind FileSystemKindOf(int fd);

// Where a file server sets a file's write time at the close rather than at the
// write (an SMB share, as `kind` says; on Windows every file), sets it to now,
// so that the times read after the write are the ones the next machine sees;
// elsewhere nothing. False when the setting failed.
bool StampWriteTime(int fd, const FileSystemKind& kind);

// Puts the file's data and length on the disk. Returns 0, or -1 with errno.
int SyncFile(int fd);

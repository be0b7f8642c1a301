// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/file_facts.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Gathers what the system knows of a file into FileFacts, from an open descriptor, a name in a
// directory or a path. The stat routes share one conversion, while the fresh route fills the same
// fields from statx and falls back to fstat when that fails. The remaining calls set a file's
// length, reserve its space, flush it, and stamp its write time according to the kind of file
// system found.
void Take(const struct stat& info, FileFacts& facts) {
    facts.regular = S_ISREG(info.st_mode);
    facts.directory = S_ISDIR(info.st_mode);
    facts.link = S_ISLNK(info.st_mode);
    facts.links = info.st_nlink;
    facts.size = info.st_size;
    facts.volume = info.st_dev;
    facts.index = info.st_ino;
    facts.ownedByAccount = info.st_uid == ::geteuid();
    facts.modified = {info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    facts.changed = {info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

} // namespace

bool ReadFileFacts(int fd, FileFacts& facts) {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return false;
    Take(info, facts);
    return true;
}

bool ReadFactsAt(int dirFd, const std::string& name, FileFacts& facts) {
    struct stat info;
    // Without AT_SYMLINK_NOFOLLOW the link's target would be described, and `link` could never be
    // true.
    if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    Take(info, facts);
    return true;
}

bool ReadFactsOfPath(const std::string& path, FileFacts& facts) {
    return ReadFactsAt(AT_FDCWD, path, facts);
}

// An SMB client answers fstat from attributes cached for up to a second, even
// under a lock; statx with AT_STATX_FORCE_SYNC asks the server.
bool ReadFreshFileFacts(int fd, FileFacts& facts) {
    struct statx fresh;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &fresh) != 0)
        return ReadFileFacts(fd, facts);
    facts = {};
    facts.regular = S_ISREG(fresh.stx_mode);
    facts.directory = S_ISDIR(fresh.stx_mode);
    facts.link = S_ISLNK(fresh.stx_mode);
    facts.links = fresh.stx_nlink;
    facts.size = static_cast<off_t>(fresh.stx_size);
    // Packed into the form st_dev has, so volumes read by either route can be compared.
    facts.volume = ::makedev(fresh.stx_dev_major, fresh.stx_dev_minor);
    facts.index = fresh.stx_ino;
    facts.ownedByAccount = fresh.stx_uid == ::geteuid();
    facts.modified = {fresh.stx_mtime.tv_sec, fresh.stx_mtime.tv_nsec};
    facts.changed = {fresh.stx_ctime.tv_sec, fresh.stx_ctime.tv_nsec};
    return true;
}

int SetFileLength(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

int ReserveFileSpace(int fd, off_t from, off_t to) {
    // KEEP_SIZE allocates blocks without moving the end of file: from 4096 to 10000 reserves 5904
    // bytes. An empty range returns 0 here, as fallocate rejects a zero length.
    return to > from ? ::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, to - from) : 0;
}

FileSystemKind FileSystemKindOf(int fd) {
    constexpr long CifsMagic = 0xFF534D42; // CIFS_SUPER_MAGIC
    constexpr long Smb2Magic = 0xFE534D42; // SMB2_SUPER_MAGIC
    struct statfs where;
    if (::fstatfs(fd, &where) != 0)
        return {};
    return {where.f_type == NFS_SUPER_MAGIC,
            where.f_type == CifsMagic || where.f_type == Smb2Magic};
}

bool StampWriteTime(int fd, const FileSystemKind& kind) {
    if (!kind.smb)
        return true;
    // The first entry is the access time, left alone; the second is the modification time.
    const timespec times[] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    return ::futimens(fd, times) == 0;
}

int SyncFile(int fd) {
    return ::fsync(fd);
}

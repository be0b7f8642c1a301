// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/file_rights.h"

#include <algorithm>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Passes group and mode on to files through open descriptors, and judges from owner, group and
// mode bits who may write them. Nothing is kept between calls: each question is answered from a
// fresh fstat, so the answer holds for that moment only.
void ShareWithDirectoryGroup(int dir, int file) {
    struct stat directory, made;
    if (::fstat(dir, &directory) != 0 || (directory.st_mode & S_IWGRP) == 0 ||
        ::fstat(file, &made) != 0)
        return;
    // A student outside the directory's group can't give the file to it; the
    // group bits then go to the student's own group, which changes nothing.
    if (made.st_gid != directory.st_gid) {
        [[maybe_unused]] const int refused =
            ::fchown(file, static_cast<uid_t>(-1), directory.st_gid);
    }
    (void)::fchmod(file, (made.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

void ShareLike(int made, int like) {
    struct stat log, copy;
    if (::fstat(like, &log) != 0)
        return;
    if (::fstat(made, &copy) == 0 && copy.st_gid != log.st_gid &&
        ::fchown(made, static_cast<uid_t>(-1), log.st_gid) == 0)
        copy.st_gid = log.st_gid;
    mode_t mode = log.st_mode & 0666;
    // Without the log's group, the group bits would go to some other group: a log of 0664 then
    // gives 0604.
    if (copy.st_gid != log.st_gid)
        mode &= ~static_cast<mode_t>(S_IRWXG);
    (void)::fchmod(made, mode);
}

bool OwnerMayWrite(int file, int target) {
    struct stat copy, log;
    if (::fstat(file, &copy) != 0 || ::fstat(target, &log) != 0)
        return false;
    // The file's own group stands in for its owner's groups; OwnerAccountMayWrite looks them up
    // instead.
    return copy.st_uid == 0 || copy.st_uid == ::geteuid() ||
           (copy.st_uid == log.st_uid && (log.st_mode & S_IWUSR) != 0) ||
           (copy.st_gid == log.st_gid && (log.st_mode & S_IWGRP) != 0) ||
           (log.st_mode & S_IWOTH) != 0;
}

bool OwnedByAccountAlone(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & S_IWOTH) == 0;
}

bool GroupMayWrite(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 && (info.st_mode & S_IWGRP) != 0;
}

int SetFileMode(int fd, int mode) {
    return ::fchmod(fd, static_cast<mode_t>(mode));
}

bool OwnerAccountMayWrite(int file, int target) {
    struct stat held, info;
    if (::fstat(file, &held) != 0)
        return false;
    const uid_t uid = held.st_uid;
    if (uid == ::geteuid())
        return true;
    if (::fstat(target, &info) != 0)
        return false;
    // The first class that matches decides, as in the kernel: the owner of a 0464 target is
    // refused although its group may write.
    if (uid == 0 || uid == info.st_uid)
        return uid == 0 || (info.st_mode & S_IWUSR) != 0;
    const passwd* entry = ::getpwuid(uid);
    // Without a passwd entry the groups can't be looked up, so only everyone's bit counts.
    if (entry == nullptr)
        return (info.st_mode & S_IWOTH) != 0;
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0) {
        // When 64 slots are too few, count comes back as the number needed: 70 groups get a second
        // call with 70.
        groups.resize(static_cast<std::size_t>(count));
        ::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count);
    }
    // Unused slots hold 0 and would pass for membership in group 0, so they are cut off before the
    // search.
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (std::find(groups.begin(), groups.end(), info.st_gid) != groups.end())
        return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/shared_directory.h"

#include <sys/stat.h>
#include <unistd.h>

void ShareWithTheDirectorysGroup(int dir, int file) {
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

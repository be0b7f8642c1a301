// SPDX-License-Identifier: GPL-3.0-or-later
// OpenTrusted on Windows: no link is followed. A symbolic link or junction's
// owner can't be checked the way the POSIX rule does, so every reparse point on
// the way is refused (ELOOP) rather than trusted; who may put one in C:\result
// is the folder's ACL's to decide.
#include "platform/sysutils/trusted_open.h"

#include "platform/sysutils/file_open.h"

int OpenTrusted(int dirFd, const std::string& name, int flags) {
    return OpenAt(dirFd, name, flags | O_NOFOLLOW);
}

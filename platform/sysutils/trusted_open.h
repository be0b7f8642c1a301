// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file or directory by a name that others may have replaced with a
// symbolic link. A link is followed only when it belongs to the user running the
// program or to the owner of the directory that holds it, the rule the kernel
// applies in sticky world-writable directories, so that nobody sharing a
// directory with the program can make it open, through a link of their own, a
// file they could not reach themselves. Which names to open this way is left to
// the caller.
#pragma once

#include "platform/sysutils/file_open.h"

#include <string>

// Opens `name` (one path component) in the directory open at `dirFd` with
// `flags`, following links by the rule above, at most eight in a row; the file at
// the end is opened with O_NOFOLLOW, so nothing is followed that wasn't checked.
// Returns the descriptor, or -1 with errno: ELOOP for a link refused or a chain
// too long, else the system's error. O_CREAT is not for this function.
int OpenTrusted(int dirFd, const std::string& name, int flags);

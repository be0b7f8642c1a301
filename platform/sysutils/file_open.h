// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file or directory by its name in an open directory, or by a path,
// with the open(2) flags the engine's rules are written in. Every descriptor is
// made close-on-exec. On Windows the descriptor is the C library's over a file
// handle, and the flags that Windows' C library lacks are given here, with the
// meaning the Win32 back end gives them (platform/win32/file_open.cpp): O_PATH a
// place for the *at calls and the "same file" checks, O_DIRECTORY a directory
// or ENOTDIR, O_NOFOLLOW a reparse point (a link or junction) refused with
// ELOOP. Links, and which to follow, are trusted_open.h's; what is done with
// the file is left to the caller.
#pragma once

#include <string>

#include <fcntl.h>

#ifdef _WIN32
#define O_PATH 0x01000000
#define O_DIRECTORY 0x02000000
#define O_NOFOLLOW 0x04000000
// No terminals, no blocking opens and no inherited handles to guard against.
#define O_NONBLOCK 0
#define O_NOCTTY 0
#define O_CLOEXEC 0
// Windows keeps no access time a read could cost.
#define O_NOATIME 0
#endif

// Opens `name` in the directory open at `dirFd` (on POSIX, AT_FDCWD for the
// current one); `mode` is a new file's, where O_CREAT makes one (on Windows a
// mode without rights for group and others makes the file the account's alone,
// any other leaves it to the directory's ACL). Returns the descriptor, or -1 with errno.
int OpenAt(int dirFd, const std::string& name, int flags, int mode = 0);

// Opens `path`, absolute or relative to the current directory, as OpenAt does.
int OpenPath(const std::string& path, int flags);

// The directory part of `path`, up to and with its last separator ('/', and on
// Windows '\\' too); empty for a name without one.
std::string DirectoryPart(const std::string& path);

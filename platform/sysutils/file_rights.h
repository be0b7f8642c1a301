// SPDX-License-Identifier: GPL-3.0-or-later
// The rights of files the program makes or finds beside the log. On Linux
// owners, groups and mode bits; on Windows owner SIDs and DACLs, the folder's
// ACL standing for the group (platform/win32/file_rights.cpp). Which files
// these are is left to the callers.
#pragma once

// Gives the file open at `file`, just made in the directory open at `dir`, the
// directory's group with read and write rights when the directory is group-
// writable. Failures change nothing and are not reported.
void ShareWithDirectoryGroup(int dir, int file);

// Gives the file open at `made` the group of the file open at `like` where the
// writer may give it that group, and never rights wider than that file's: read
// and write as it has them, the group's only where the group is the same.
// Failures change nothing and are not reported.
void ShareLike(int made, int like);

// Whether the account that owns the file open at `file` could have written the
// file open at `target` itself: the superuser, the caller, or an account the
// target's mode lets write. Rights that only an ACL gives aren't seen; such a
// file is refused unless it is the caller's own.
bool OwnerMayWrite(int file, int target);

// Whether the file open at `fd` is the caller's own and nobody else may write
// it (everyone's write bit clear; on Windows no DACL entry for another).
bool OwnedByAccountAlone(int fd);

// Whether the directory or file open at `fd` is its group's to write (on
// Windows never: the folder's ACL shares it, file_rights.cpp).
bool GroupMayWrite(int fd);

// Sets the mode of the file open at `fd`, whatever the umask took (on Windows
// nothing: a file's rights came with its creation, file_open.h). Returns 0, or
// -1 with errno.
int SetFileMode(int fd, int mode);

// Whether the account that owns the file open at `file` may write the file open
// at `target`, its groups looked up (the file's own group may be its
// directory's): the caller, the superuser, or an account the target's mode
// lets write. On Windows as OwnerMayWrite.
bool OwnerAccountMayWrite(int file, int target);

// SPDX-License-Identifier: GPL-3.0-or-later
// Names in an open directory: listing them, removing one, renaming one over
// another at once, and putting the directory's entries on the disk. On Linux
// the *at calls on the directory's descriptor; on Windows FindFirstFileW,
// DeleteFileW and MoveFileExW on the directory's path, found from its handle.
// Which names to touch is left to the caller.
#pragma once

#include <functional>
#include <string>

// Calls `onName` for every name in the directory open at `dirFd` (a place will
// do), "." and ".." left out. Returns 0, or the errno value of the failure.
int ListNames(int dirFd, const std::function<void(const std::string& name)>& onName);

// Removes the file `name`; a directory of that name is refused (EISDIR). Returns
// 0, or -1 with errno.
int RemoveAt(int dirFd, const std::string& name);

// Removes the empty directory `name`. Returns 0, or -1 with errno.
int RemoveDirectoryAt(int dirFd, const std::string& name);

// Gives the file `from` the name `to`, in one step, replacing a file of that
// name. Returns 0, or -1 with errno.
int RenameAt(int dirFd, const std::string& from, const std::string& to);

// Makes the names made, renamed or removed in the directory last. Not every file
// system can, and the change itself has been made: failures are not reported.
void FlushNames(int dirFd);

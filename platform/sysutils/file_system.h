// SPDX-License-Identifier: GPL-3.0-or-later
// Files and directories by path: whether a file exists, the creation of one
// directory level, the reading of a whole file, and the absolute form of a path
// in which it is shown to the user. The log's record locks are record_lock.h's;
// what a failure means to the program is left to the caller.
#pragma once

#include <string>

// True when the path names something that exists and is not a directory.
bool FileExists(const std::string& path);

// Creates one directory level. Every failure is ignored, whatever its cause.
void CreateDir(const std::string& path);

// All bytes of a regular file, read under a shared lock: other readers are
// admitted, a writer that holds the file locked makes the read fail. Throws
// EOSError with the errno value, so that the caller can tell a missing file
// (ENOENT, ENOTDIR) from one it cannot read. Anything but a regular file is
// refused (EISDIR or EINVAL) rather than read, so a pipe or a device can never
// make the read hang or run on without end.
std::string ReadFileBytes(const std::string& path);

// The path made absolute against the current directory, with "." and ".." taken
// out.
std::string ExpandFileName(const std::string& path);

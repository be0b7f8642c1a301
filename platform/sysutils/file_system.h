// SPDX-License-Identifier: GPL-3.0-or-later
// Files and directories by path: whether a file exists, the creation of one
// directory level, the reading of a whole file, and the absolute form of a path
// in which it is shown to the user. The log's record locks are record_lock.h's;
// what a failure means to the program is left to the caller.
#pragma once

#include <string>
#include <string_view>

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

// `directory` and `name` with the system's separator ('/', on Windows '\\')
// between them, unless the directory ends with one already.
std::string JoinPath(const std::string& directory, std::string_view name);

// The path without separators at its end, but for those of a root ("/", "C:\\").
std::string WithoutTrailingSeparators(std::string path);

// Whether `path` is a directory this account may add names to.
bool IsWritableDirectory(const std::string& path);

// Makes every missing directory of the absolute `path`, each new one the
// account's alone. Returns 0, or the errno value of the level that failed.
int MakeOwnDirectories(const std::string& path);

// The account's own directory for the program's state, which no other account
// reads: $XDG_STATE_HOME/fiztest, by default ~/.local/state/fiztest, on Linux;
// %LOCALAPPDATA%\\fiztest on Windows. Empty without a home.
std::string AccountStateDirectory();

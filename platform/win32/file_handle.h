// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows back ends hand the engine the C library's descriptors, each over
// a file handle, so that the engine's int descriptors and UniqueFd serve both
// systems; closing the descriptor closes the handle. Opening the handle is
// file_open.cpp's.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

// The handle under `fd`; INVALID_HANDLE_VALUE, with errno EBADF, for none.
HANDLE HandleOf(int fd);

// A descriptor that owns `handle` (opened with `flags`' access), or -1 with
// errno, the handle closed.
int DescriptorOf(HANDLE handle, int flags);

// The path of the directory open at `dirFd` (GetFinalPathNameByHandleW, in the
// "\\?\" form), for the calls that take a name in it; none, with errno, when
// the handle has no path.
std::optional<std::wstring> DirectoryPath(int dirFd);

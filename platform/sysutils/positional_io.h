// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a whole span of an open file at a given offset, going on
// after short transfers and signals, so that a caller sees one call succeed or
// fail. Opening, locking and what a failure means are left to the caller.
#pragma once

#include <cstddef>
#include <string_view>

#include <sys/types.h>

// Reads up to `size` bytes at `offset`, until `size` bytes or the end of the
// file. Returns the count, or -1 with errno.
ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset);

// One read of up to `size` bytes at `offset` (a signal's interruption aside),
// for a caller to whom a short count is answer enough, as at the file's end: on
// a share, ReadAt's going on after it is one more round trip to the server.
// Returns the count, or -1 with errno.
ssize_t ReadOnceAt(int fd, char* buffer, std::size_t size, off_t offset);

// Reads through `fd` leave the file's access time alone, where the file is this
// account's own (the system allows no one else; on Windows nothing is done): a
// file written since it was last read would otherwise take a journalled
// update of its access time at every read. The descriptor's other status flags
// are set to `flags`. Nothing changes where the system refuses.
void KeepAccessTime(int fd, bool ownedByAccount, int flags);

// Writes all of `bytes` at `offset`. Returns 0, or the errno value of the write
// that failed (ENOSPC for a write that took nothing).
int WriteAllAt(int fd, std::string_view bytes, off_t offset);

// SPDX-License-Identifier: GPL-3.0-or-later
// Positional reads and writes on Windows: ReadFile and WriteFile with the offset
// in an OVERLAPPED, on the handle under the descriptor.
#include "platform/sysutils/positional_io.h"

#include "platform/win32/file_handle.h"
#include "platform/win32/system_error.h"

#include <algorithm>
#include <cerrno>

namespace {

// One call moves at most this much, well inside a DWORD.
constexpr std::size_t MostAtOnce = std::size_t{1} << 30;

// Splits the offset into the two 32-bit halves OVERLAPPED takes: 5,368,709,120 (5 GiB) gives
// OffsetHigh 1 and Offset 1,073,741,824.
OVERLAPPED At(off_t offset) {
    OVERLAPPED at{};
    const auto position = static_cast<unsigned long long>(offset);
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    return at;
}

} // namespace

// Repeats ReadFile until the buffer is full or the file ends, so a count below size means the end
// was reached. An error returns -1 even if earlier pieces were read.
ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    std::size_t have = 0;
    while (have < size) {
        OVERLAPPED at = At(offset + static_cast<off_t>(have));
        DWORD got = 0;
        if (!::ReadFile(file, buffer + have, static_cast<DWORD>(std::min(size - have, MostAtOnce)),
                        &got, &at)) {
            // With an OVERLAPPED offset, a read at or past the end fails with this code instead of
            // succeeding with 0 bytes; it isn't an error here.
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            ErrnoFromLastError();
            return -1;
        }
        if (got == 0)
            break;
        have += got;
    }
    return static_cast<ssize_t>(have);
}

// Makes a single ReadFile call, so a short count doesn't prove the end of the file, unlike in
// ReadAt.
ssize_t ReadOnceAt(int fd, char* buffer, std::size_t size, off_t offset) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    OVERLAPPED at = At(offset);
    DWORD got = 0;
    if (!::ReadFile(file, buffer, static_cast<DWORD>(std::min(size, MostAtOnce)), &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        ErrnoFromLastError();
        return -1;
    }
    return static_cast<ssize_t>(got);
}

// Returns 0 or the errno value itself, not -1. The view shrinks and the offset grows by the same
// count, keeping both in step after a partial write.
int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return EBADF;
    while (!bytes.empty()) {
        OVERLAPPED at = At(offset);
        DWORD put = 0;
        if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), MostAtOnce)),
                         &put, &at))
            return ErrnoFromLastError();
        // No progress without an error would loop forever, so it is reported as a full disk.
        if (put == 0)
            return ENOSPC;
        bytes.remove_prefix(put);
        offset += static_cast<off_t>(put);
    }
    return 0;
}

void KeepAccessTime(int, bool, int) {}

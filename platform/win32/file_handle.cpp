// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/file_handle.h"

#include "platform/win32/system_error.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <io.h>

// Passes between C library descriptors and the Windows handles under them, and asks a directory's
// handle for its path. Failures are reported through errno beside the return value.
HANDLE HandleOf(int fd) {
    const intptr_t handle = fd < 0 ? -1 : ::_get_osfhandle(fd);
    if (handle == -1)
        errno = EBADF;
    return reinterpret_cast<HANDLE>(handle);
}

int DescriptorOf(HANDLE handle, int flags) {
    // Of the caller's flags only the access bits are passed on.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                     (flags & (_O_WRONLY | _O_RDWR)) | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

std::optional<std::wstring> DirectoryPath(int dirFd) {
    const HANDLE directory = HandleOf(dirFd);
    if (directory == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            directory, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            ErrnoFromLastError();
            return std::nullopt;
        }
        // On success the length leaves out the terminating null; for a short buffer it counts it.
        // So an equal length also means too short, and the resize below makes exact room.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Opens on Windows: CreateFileW with the sharing modes of the log's reading and
// writing rules, a name in a directory found from the directory's handle
// (GetFinalPathNameByHandleW), the handle made a descriptor (file_handle.h).
//
// Sharing: a place (O_PATH) blocks nobody; an open for reading admits other
// readers and refuses writers; an open for writing admits readers and refuses
// other writers. Every open lets the file be renamed or removed, as on Linux,
// so that a copy can take the log's place while others have it open; the
// engine's "same file" checks see it. An open that another's refuses
// (ERROR_SHARING_VIOLATION) is tried again for as long as a lock is waited for,
// since on Linux the same moment is a wait for the lock.
#include "platform/sysutils/file_open.h"

#include "platform/sysutils/lock_wait.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <cerrno>
#include <chrono>
#include <optional>

namespace {

// As long as the engine waits for another copy's lock.
constexpr std::chrono::seconds ShareWait{60};

DWORD Access(int flags) {
    if ((flags & O_PATH) != 0)
        return FILE_READ_ATTRIBUTES;
    if ((flags & O_RDWR) != 0)
        return GENERIC_READ | GENERIC_WRITE;
    if ((flags & O_WRONLY) != 0)
        return GENERIC_WRITE;
    return GENERIC_READ;
}

DWORD Sharing(int flags) {
    const DWORD always = FILE_SHARE_READ | FILE_SHARE_DELETE;
    if ((flags & O_PATH) != 0)
        return always | FILE_SHARE_WRITE;
    return always;
}

DWORD Disposition(int flags) {
    if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0)
        return CREATE_NEW;
    if ((flags & O_CREAT) != 0)
        return (flags & O_TRUNC) != 0 ? CREATE_ALWAYS : OPEN_ALWAYS;
    return (flags & O_TRUNC) != 0 ? TRUNCATE_EXISTING : OPEN_EXISTING;
}

DWORD Attributes(int flags) {
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    // Directories open only with backup semantics; files get it for a place alone.
    if ((flags & (O_PATH | O_DIRECTORY)) != 0)
        attributes |= FILE_FLAG_BACKUP_SEMANTICS;
    if ((flags & O_NOFOLLOW) != 0)
        attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    return attributes;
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
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

// The kind the flags ask for, checked on the open handle.
int Refusal(HANDLE file, int flags) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file, &info))
        return ErrnoFromLastError();
    const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((flags & O_NOFOLLOW) != 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return ELOOP;
    if ((flags & O_DIRECTORY) != 0 && !directory)
        return ENOTDIR;
    if ((flags & (O_DIRECTORY | O_PATH)) == 0 && directory)
        return EISDIR;
    return 0;
}

int Open(const std::wstring& path, int flags) {
    std::optional<LockWait> wait;
    const auto deadline = std::chrono::steady_clock::now() + ShareWait;
    for (;;) {
        const HANDLE file = ::CreateFileW(path.c_str(), Access(flags), Sharing(flags), nullptr,
                                          Disposition(flags), Attributes(flags), nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            if (const int refusal = Refusal(file, flags); refusal != 0) {
                ::CloseHandle(file);
                errno = refusal;
                return -1;
            }
            return DescriptorOf(file, flags);
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION && std::chrono::steady_clock::now() < deadline) {
            if (!wait)
                wait.emplace();
            wait->Pause();
            continue;
        }
        // A directory opened for its data, as Linux words it.
        if (error == ERROR_ACCESS_DENIED && (flags & O_DIRECTORY) == 0) {
            const DWORD attributes = ::GetFileAttributesW(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                errno = EISDIR;
                return -1;
            }
        }
        ErrnoFromWindowsError(error);
        return -1;
    }
}

} // namespace

int OpenAt(int dirFd, const std::string& name, int flags, int /*mode*/) {
    std::optional<std::wstring> path = DirectoryPath(dirFd);
    if (!path)
        return -1;
    if (name != ".") {
        *path += L'\\';
        *path += Utf8ToWide(name);
    }
    return Open(*path, flags);
}

int OpenPath(const std::string& path, int flags) {
    return Open(Utf8ToWide(path), flags);
}

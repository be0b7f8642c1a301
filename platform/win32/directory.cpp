// SPDX-License-Identifier: GPL-3.0-or-later
// Names in a directory on Windows, by the directory's path (file_handle.h).
// A rename replaces its target in one step (MoveFileExW) and is written through,
// so the directory needs no flush of its own. A file open elsewhere can be
// renamed over or removed where every open admits it (file_open.cpp's do).
#include "platform/sysutils/directory.h"

#include "platform/win32/file_handle.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <cerrno>

namespace {

std::optional<std::wstring> PathOf(int dirFd, const std::string& name) {
    std::optional<std::wstring> path = DirectoryPath(dirFd);
    if (path) {
        *path += L'\\';
        *path += Utf8ToWide(name);
    }
    return path;
}

int Failed() {
    ErrnoFromLastError();
    return -1;
}

} // namespace

int ListNames(int dirFd, const std::function<void(const std::string& name)>& onName) {
    const std::optional<std::wstring> pattern = PathOf(dirFd, "*");
    if (!pattern)
        return errno;
    WIN32_FIND_DATAW entry;
    const HANDLE listing = ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &entry,
                                              FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : ErrnoFromLastError();
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..")
            onName(WideToUtf8(name));
    } while (::FindNextFileW(listing, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(listing);
    return error == ERROR_NO_MORE_FILES ? 0 : ErrnoFromWindowsError(error);
}

int RemoveAt(int dirFd, const std::string& name) {
    const std::optional<std::wstring> path = PathOf(dirFd, name);
    if (!path)
        return -1;
    if (::DeleteFileW(path->c_str()))
        return 0;
    const DWORD attributes = ::GetFileAttributesW(path->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return -1;
    }
    return Failed();
}

int RemoveDirectoryAt(int dirFd, const std::string& name) {
    const std::optional<std::wstring> path = PathOf(dirFd, name);
    if (!path)
        return -1;
    return ::RemoveDirectoryW(path->c_str()) ? 0 : Failed();
}

int RenameAt(int dirFd, const std::string& from, const std::string& to) {
    const std::optional<std::wstring> source = PathOf(dirFd, from);
    const std::optional<std::wstring> target = PathOf(dirFd, to);
    if (!source || !target)
        return -1;
    return ::MoveFileExW(source->c_str(), target->c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : Failed();
}

void FlushNames(int /*dirFd*/) {}

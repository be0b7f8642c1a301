// SPDX-License-Identifier: GPL-3.0-or-later
// Files by path on Windows: attributes, CreateDirectoryW, GetFullPathNameW, and
// the whole-file read through the opens of file_open.h, whose sharing admits
// other readers and refuses writers as the shared lock does on Linux.
#include "platform/sysutils/file_system.h"

#include "platform/sysutils/e_os_error.h"
#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/file_open.h"
#include "platform/sysutils/positional_io.h"
#include "platform/sysutils/unique_fd.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <cerrno>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

// A failed query counts as no file, whatever the reason.
bool FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Utf8ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Makes the last level only. A folder that exists already and a failure both pass silently.
void CreateDir(const std::string& path) {
    (void)::CreateDirectoryW(Utf8ToWide(path).c_str(), nullptr);
}

// The kind and size are read from the same open descriptor as the bytes, so they belong to one
// file even if the name is given to another meanwhile. Each failure is thrown as EOSError.
std::string ReadFileBytes(const std::string& path) {
    const UniqueFd file(OpenPath(path, O_RDONLY));
    if (file.Get() < 0)
        throw EOSError(errno);
    FileFacts facts;
    if (!ReadFileFacts(file.Get(), facts))
        throw EOSError(errno);
    if (!facts.regular)
        throw EOSError(EINVAL);
    std::string bytes(static_cast<std::size_t>(facts.size), '\0');
    const ssize_t got = ReadAt(file.Get(), bytes.data(), bytes.size(), 0);
    if (got < 0)
        throw EOSError(errno);
    // The read may return less than the size asked for; the unread tail of zeros is cut off.
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

std::string ExpandFileName(const std::string& path) {
    const std::wstring wide = Utf8ToWide(path);
    // With no buffer the call returns the size including the terminating null; the second call
    // returns the length without it. A length that isn't below the size means the result didn't
    // fit, and the path is returned as it came.
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length =
        size == 0 ? 0 : ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return WideToUtf8(full);
}

// Either separator at the end of the directory is kept as it is: "C:/" and "log" give "C:/log",
// while "C:\result" and "log" give "C:\result\log".
std::string JoinPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || !IsSeparator(path.back()))
        path += '\\';
    path += name;
    return path;
}

// "C:\" and "\" are roots; "C:\result\" is not.
std::string WithoutTrailingSeparators(std::string path) {
    // Asked again before each removal, since the path shrinks: "C:\" with a second backslash loses
    // one, is then three characters long with a colon second, and stays.
    const auto isRoot = [&] { return path.size() == 1 || (path.size() == 3 && path[1] == ':'); };
    while (!path.empty() && IsSeparator(path.back()) && !isRoot())
        path.pop_back();
    return path;
}

bool IsWritableDirectory(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Utf8ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

// Below the account's profile a new folder inherits the profile's ACL, which is
// the account's alone.
int MakeOwnDirectories(const std::string& path) {
    if (path.empty())
        return ENOENT;
    // The search starts past the drive's root. For "C:\a\b" it stops at 4 and makes "C:\a"; the
    // next search finds nothing, so the whole path is made and the loop ends.
    for (std::size_t at = path.find_first_of("\\/", 3);; at = path.find_first_of("\\/", at + 1)) {
        const std::wstring level = Utf8ToWide(path.substr(0, at));
        // A level that exists already is passed over, so repeating the call does no harm.
        if (!::CreateDirectoryW(level.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return ErrnoFromLastError();
        if (at == std::string::npos)
            return 0;
    }
}

// Only names the folder, without making it; empty when the system can't give the local data
// folder. The buffer is freed after a failure too, as SHGetKnownFolderPath requires.
std::string AccountStateDirectory() {
    wchar_t* local = nullptr;
    std::string path;
    if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local) == S_OK)
        path = WideToUtf8(local) + "\\fiztest";
    ::CoTaskMemFree(local);
    return path;
}

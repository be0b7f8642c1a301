// SPDX-License-Identifier: GPL-3.0-or-later
// An open file's facts, length, space, times and flush on Windows, on the
// handle under the descriptor: the file index of GetFileInformationByHandle is
// what tells one file from another, as the inode does on Linux. Every query
// goes to the file system (the SMB client answers it from the server, under
// the lock), so the fresh facts are the facts; and the write time is set
// after every write, since a share's server sets it only at the close.
#include "platform/sysutils/file_facts.h"

#include "platform/sysutils/unique_fd.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <fcntl.h>

namespace {

unsigned long long Joined(DWORD high, DWORD low) {
    return (static_cast<unsigned long long>(high) << 32) | low;
}

// Windows counts 100 ns ticks.
FileTime TimeOf(LARGE_INTEGER ticks) {
    return {ticks.QuadPart / 10'000'000, (ticks.QuadPart % 10'000'000) * 100};
}

} // namespace

bool ReadFileFacts(int fd, FileFacts& facts) {
    const HANDLE file = HandleOf(fd);
    BY_HANDLE_FILE_INFORMATION info;
    if (file == INVALID_HANDLE_VALUE)
        return false;
    if (!::GetFileInformationByHandle(file, &info)) {
        ErrnoFromLastError();
        return false;
    }
    facts.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    facts.regular = !facts.directory && (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0 &&
                    ::GetFileType(file) == FILE_TYPE_DISK;
    facts.links = info.nNumberOfLinks;
    facts.size = static_cast<off_t>(Joined(info.nFileSizeHigh, info.nFileSizeLow));
    facts.volume = info.dwVolumeSerialNumber;
    facts.index = Joined(info.nFileIndexHigh, info.nFileIndexLow);
    FILE_BASIC_INFO times;
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times)) {
        ErrnoFromLastError();
        return false;
    }
    facts.modified = TimeOf(times.LastWriteTime);
    facts.changed = TimeOf(times.ChangeTime);
    return true;
}

// A place of its own, that follows no reparse point and refuses none.
namespace {

bool ReadFactsOfWidePath(const std::wstring& path, FileFacts& facts) {
    const HANDLE file = ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ErrnoFromLastError();
        return false;
    }
    const int fd = DescriptorOf(file, O_RDONLY);
    if (fd < 0)
        return false;
    const UniqueFd place(fd);
    return ReadFileFacts(place.Get(), facts);
}

} // namespace

bool ReadFactsAt(int dirFd, const std::string& name, FileFacts& facts) {
    std::optional<std::wstring> path = DirectoryPath(dirFd);
    if (!path)
        return false;
    *path += L'\\';
    *path += Utf8ToWide(name);
    return ReadFactsOfWidePath(*path, facts);
}

bool ReadFactsOfPath(const std::string& path, FileFacts& facts) {
    return ReadFactsOfWidePath(Utf8ToWide(path), facts);
}

bool ReadFreshFileFacts(int fd, FileFacts& facts) {
    return ReadFileFacts(fd, facts);
}

int SetFileLength(int fd, off_t length) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    LARGE_INTEGER at{};
    at.QuadPart = length;
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
        ErrnoFromLastError();
        return -1;
    }
    return 0;
}

int ReserveFileSpace(int fd, off_t from, off_t to) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    // An allocation below the file's size would cut the file: only ever grown.
    LARGE_INTEGER size{};
    if (to <= from || (::GetFileSizeEx(file, &size) && to <= size.QuadPart))
        return 0;
    FILE_ALLOCATION_INFO space{};
    space.AllocationSize.QuadPart = to;
    if (!::SetFileInformationByHandle(file, FileAllocationInfo, &space, sizeof space)) {
        ErrnoFromLastError();
        return -1;
    }
    return 0;
}

FileSystemKind FileSystemKindOf(int) {
    return {};
}

bool StampWriteTime(int fd, const FileSystemKind&) {
    const HANDLE file = HandleOf(fd);
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return file != INVALID_HANDLE_VALUE && ::SetFileTime(file, nullptr, nullptr, &now);
}

int SyncFile(int fd) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    if (!::FlushFileBuffers(file)) {
        ErrnoFromLastError();
        return -1;
    }
    return 0;
}

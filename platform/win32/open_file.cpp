// SPDX-License-Identifier: GPL-3.0-or-later
// An open file's facts, length and flush on Windows, on the handle under the
// descriptor: the file index of GetFileInformationByHandle is what tells one
// file from another, as the inode does on Linux.
#include "platform/sysutils/open_file.h"

#include "platform/win32/file_handle.h"
#include "platform/win32/system_error.h"

namespace {

unsigned long long Joined(DWORD high, DWORD low) {
    return (static_cast<unsigned long long>(high) << 32) | low;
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
    facts.regular = !facts.directory && (info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0 &&
                    ::GetFileType(file) == FILE_TYPE_DISK;
    facts.links = info.nNumberOfLinks;
    facts.size = static_cast<off_t>(Joined(info.nFileSizeHigh, info.nFileSizeLow));
    facts.volume = info.dwVolumeSerialNumber;
    facts.index = Joined(info.nFileIndexHigh, info.nFileIndexLow);
    return true;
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

int FlushToDisk(int fd) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    if (!::FlushFileBuffers(file)) {
        ErrnoFromLastError();
        return -1;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/system_error.h"

#include "platform/sysutils/errno_values.h"

#include <iterator>

#include <windows.h>

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD DiskQuotaExceeded = 1295;

struct ErrorPair {
    DWORD windows;
    int posix;
};

// Read down for a Windows error's errno value, the first row that names it;
// an errno value's first row is the Windows error that stands for it.
// Windows tells a missing directory (ERROR_PATH_NOT_FOUND) from a missing file;
// the engine's rules take both as ENOENT.
constexpr ErrorPair Pairs[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    // Windows' byte-range locks are mandatory: a read or write into a range
    // another open holds locked fails, as EACCES does on a Linux share.
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {DiskQuotaExceeded, EDQUOT},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NEGATIVE_SEEK, EINVAL},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_NOT_SUPPORTED, EOPNOTSUPP},
    {ERROR_INVALID_FUNCTION, EOPNOTSUPP},
    // A lock kept by another for the whole wait.
    {ERROR_LOCK_VIOLATION, EWOULDBLOCK},
    // An open that another open refused for the whole wait (file_open.cpp).
    {ERROR_SHARING_VIOLATION, EWOULDBLOCK},
    {ERROR_IO_DEVICE, EIO},
    {ERROR_NOT_READY, ENOMEDIUM},
    // The share's server gone or not answering: the engine holds the line.
    {ERROR_BAD_NETPATH, EHOSTDOWN},
    {ERROR_BAD_NET_NAME, EHOSTDOWN},
    {ERROR_NETNAME_DELETED, EHOSTDOWN},
    {ERROR_REM_NOT_LIST, EHOSTDOWN},
    {ERROR_DEV_NOT_EXIST, EHOSTDOWN},
    {ERROR_UNEXP_NET_ERR, EIO},
    {ERROR_SEM_TIMEOUT, ETIMEDOUT},
    {ERROR_NETWORK_UNREACHABLE, ENETUNREACH},
    {ERROR_HOST_UNREACHABLE, EHOSTUNREACH},
    {ERROR_CONNECTION_ABORTED, ECONNABORTED},
    {ERROR_NOT_CONNECTED, ENOTCONN},
};

thread_local ErrorPair lastPair{ERROR_SUCCESS, 0};

} // namespace

int ErrnoFromWindowsError(unsigned long windowsError) {
    int posix = EIO; // what the engine takes for a failure it has no rule for
    for (const ErrorPair& pair : Pairs) {
        if (pair.windows == windowsError) {
            posix = pair.posix;
            break;
        }
    }
    lastPair = {windowsError, posix};
    errno = posix;
    return posix;
}

int ErrnoFromLastError() {
    return ErrnoFromWindowsError(::GetLastError());
}

unsigned long WindowsErrorForErrno(int errnoValue) {
    if (lastPair.posix == errnoValue && lastPair.windows != ERROR_SUCCESS)
        return lastPair.windows;
    for (const ErrorPair& pair : Pairs) {
        if (pair.posix == errnoValue)
            return pair.windows;
    }
    return ERROR_SUCCESS;
}

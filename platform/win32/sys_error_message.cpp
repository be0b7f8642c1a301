// SPDX-License-Identifier: GPL-3.0-or-later
// SysErrorMessage on Windows: the code is an errno value, as on Linux (the
// back ends make them, system_error.h); its text is the system's own
// (FormatMessage, in the system's language) for the Windows error behind it,
// the C library's for a value Windows has no error for.
#include "platform/sysutils/sys_error_message.h"

#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

#include <cstring>

#include <windows.h>

namespace {

std::string WindowsText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length != 0 ? WideToUtf8(std::wstring_view(buffer, length))
                                   : "Unknown error " + std::to_string(error);
    ::LocalFree(buffer);
    return text;
}

} // namespace

std::string SysErrorMessage(int errorCode) {
    const DWORD windows = WindowsErrorForErrno(errorCode);
    std::string text = windows != ERROR_SUCCESS ? WindowsText(windows) : std::strerror(errorCode);
    const std::string::size_type keep = text.find_last_not_of(" \t\r\n.");
    text.erase(keep == std::string::npos ? 0 : keep + 1);
    return text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// SysErrorMessage on Windows: the code is a Windows error code (GetLastError),
// its text the system's own (FormatMessage), in the system's language.
#include "platform/sysutils/sys_error_message.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

std::string SysErrorMessage(int errorCode) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length != 0 ? WideToUtf8(std::wstring_view(buffer, length))
                                   : "Unknown error " + std::to_string(errorCode);
    ::LocalFree(buffer);
    const std::string::size_type keep = text.find_last_not_of(" \t\r\n.");
    text.erase(keep == std::string::npos ? 0 : keep + 1);
    return text;
}

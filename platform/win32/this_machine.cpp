// SPDX-License-Identifier: GPL-3.0-or-later
// Who is at which machine, on Windows: the computer's DNS host name, the
// account's logon name, and its SID for names of its own files.
#include "platform/sysutils/this_machine.h"

#include "platform/win32/account.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

std::string HostName() {
    wchar_t name[256];
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &size))
        return {};
    return WideToUtf8(std::wstring_view(name, size));
}

std::string LoginName() {
    wchar_t name[257];
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!::GetUserNameW(name, &size) || size == 0)
        return WideToUtf8(AccountSidText());
    return WideToUtf8(std::wstring_view(name, size - 1));
}

std::string AccountNumber() {
    return WideToUtf8(AccountSidText());
}

long ProcessNumber() {
    return static_cast<long>(::GetCurrentProcessId());
}

bool ProcessGone(long pid) {
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Drive C: on Windows is the machine's own, but for $FIZTEST_DRIVE_C when set
// and not empty, as on Linux (the tests put the log in a folder of their own).
#include "platform/sysutils/drive_c.h"

#include "platform/win32/wide_text.h"

#include <cstdlib>

std::string DriveC() {
    if (const wchar_t* drive = ::_wgetenv(L"FIZTEST_DRIVE_C"); drive != nullptr && *drive != L'\0')
        return WideToUtf8(drive);
    return "C:\\";
}

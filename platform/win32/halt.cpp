// SPDX-License-Identifier: GPL-3.0-or-later
// The halt on Windows: the process ends at once with the code, its windows
// destroyed by the system, no handler of theirs run.
#include "platform/sysutils/halt.h"

#include <cstdio>

#include <windows.h>

void Halt(int exitCode) {
    std::fflush(nullptr);
    ::ExitProcess(static_cast<UINT>(exitCode));
}

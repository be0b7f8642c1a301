// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/halt.h"

#include <cstdio>
#include <cstdlib>

// Flushes all open output streams first, since quick_exit itself need not.
void Halt(int exitCode) {
    std::fflush(nullptr);
    std::quick_exit(exitCode);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Drive C: on Windows is the machine's own.
#include "platform/sysutils/drive_c.h"

std::string DriveC() {
    return "C:\\";
}

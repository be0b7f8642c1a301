// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/shared_directory.h"

#include "platform/sysutils/file_rights.h"

// Only forwards to the platform layer; no outcome reaches the caller.
void ShareWithTheDirectorysGroup(int dir, int file) {
    ShareWithDirectoryGroup(dir, file);
}

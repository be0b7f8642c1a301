// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_place.h"

#include "platform/sysutils/file_open.h"
#include "platform/sysutils/trusted_open.h"

UniqueFd OpenLogDirectory(const std::string& drive) {
    const UniqueFd root(OpenPath(drive, O_PATH | O_DIRECTORY));
    if (root.Get() < 0)
        return UniqueFd();
    // Starts from the descriptor of the drive already opened, not a joined path, so a drive path
    // changed in between isn't followed anew.
    return UniqueFd(OpenTrusted(root.Get(), std::string(LogDirectoryName), O_PATH | O_DIRECTORY));
}

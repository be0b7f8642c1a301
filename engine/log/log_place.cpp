// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_place.h"

#include "platform/sysutils/trusted_open.h"

#include <fcntl.h>

UniqueFd OpenLogDirectory(const std::string& drive) {
    const UniqueFd root(::open(drive.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.Get() < 0)
        return UniqueFd();
    return UniqueFd(OpenTrusted(root.Get(), std::string(LogDirectoryName), O_PATH | O_DIRECTORY));
}

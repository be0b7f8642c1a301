// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/drive_c.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

std::string DriveC() {
    if (const char* drive = std::getenv("FIZTEST_DRIVE_C"); drive != nullptr && *drive != '\0')
        return drive;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    // No home anywhere: the file system's root is the nearest thing to a drive root.
    return "/";
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Where "drive C:" lives on this system. The paths below it, and creating them,
// are left to the caller.
#pragma once

#include <string>

// The directory that stands for the root of drive C: $FIZTEST_DRIVE_C when set
// and not empty, else the user's home directory ($HOME, then the password
// database), else "/".
std::string DriveC();

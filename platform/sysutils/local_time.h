// SPDX-License-Identifier: GPL-3.0-or-later
// A moment as the machine's clock on the wall shows it: the broken-down local
// time and its offset from UTC, by the system's time zone rules (localtime_r
// on Linux, the C library's and _mkgmtime on Windows). How it is written is
// left to the caller.
#pragma once

#include <ctime>

// The local time of `seconds` and its offset east of UTC in seconds. False when
// the system can't give them.
bool LocalTime(std::time_t seconds, std::tm& local, long& offset);

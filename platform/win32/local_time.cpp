// SPDX-License-Identifier: GPL-3.0-or-later
// Local time on Windows: the C library's, by the system's time zone; its offset
// is the local time read as UTC less the moment.
#include "platform/sysutils/local_time.h"

bool LocalTime(std::time_t seconds, std::tm& local, long& offset) {
    if (::localtime_s(&local, &seconds) != 0)
        return false;
    std::tm asUtc = local;
    const std::time_t wall = ::_mkgmtime(&asUtc);
    if (wall == static_cast<std::time_t>(-1))
        return false;
    offset = static_cast<long>(wall - seconds);
    return true;
}

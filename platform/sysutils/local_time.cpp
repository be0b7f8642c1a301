// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/local_time.h"

// The offset comes from the converted time, so it includes daylight saving at that moment.
bool LocalTime(std::time_t seconds, std::tm& local, long& offset) {
    if (::localtime_r(&seconds, &local) == nullptr)
        return false;
    offset = local.tm_gmtoff;
    return true;
}

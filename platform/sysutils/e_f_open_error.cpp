// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/e_f_open_error.h"

#include "platform/sysutils/sys_error_message.h"

// The path is quoted exactly as given; the code is kept for Code().
EFOpenError::EFOpenError(const std::string& path, int errorCode)
    : Exception("Cannot open file \"" + path + "\". " + SysErrorMessage(errorCode)),
      code_(errorCode) {}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/e_f_create_error.h"

#include "platform/sysutils/sys_error_message.h"

// The system's text is built from the passed code, not from whatever errno holds now.
EFCreateError::EFCreateError(const std::string& path, int errorCode)
    : Exception("Cannot create file \"" + path + "\". " + SysErrorMessage(errorCode)),
      code_(errorCode) {}

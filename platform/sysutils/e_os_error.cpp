// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/e_os_error.h"

#include "platform/sysutils/sys_error_message.h"

// Turns the errno value into the message and keeps the number for Code().
EOSError::EOSError(int errorCode) : Exception(SysErrorMessage(errorCode)), code_(errorCode) {}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/exceptions.h"

#include "platform/sysutils/file_services.h"

// Words each failure once, at construction, from fixed text, a path or an error number; only
// EOSError and EJPEG also keep the number for Code().
EFCreateError::EFCreateError(const std::string& path, int errorCode)
    : Exception("Cannot create file \"" + path + "\". " + SysErrorMessage(errorCode)) {}

EFOpenError::EFOpenError(const std::string& path, int errorCode)
    : Exception("Cannot open file \"" + path + "\". " + SysErrorMessage(errorCode)) {}

EWriteError::EWriteError() : Exception("Stream write error") {}

EOSError::EOSError(int errorCode) : Exception(SysErrorMessage(errorCode)), code_(errorCode) {}

// Message code 53 gives "JPEG error #53"; no descriptive text is looked up.
EJPEG::EJPEG(int messageCode)
    : Exception("JPEG error #" + std::to_string(messageCode)), code_(messageCode) {}

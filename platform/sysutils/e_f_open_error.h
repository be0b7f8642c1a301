// SPDX-License-Identifier: GPL-3.0-or-later
// The failure to open or read a file, worded with its path and the system's text
// for the error. Which path to name (as given, or made absolute) is left to the
// caller.
#pragma once

#include "platform/sysutils/exception.h"

#include <string>

// "Cannot open file "<path>". <system text>"
class EFOpenError : public Exception {
public:
    EFOpenError(const std::string& path, int errorCode);
    int Code() const { return code_; }

private:
    int code_;
};

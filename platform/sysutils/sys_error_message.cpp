// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/sys_error_message.h"

#include <cstring>

namespace {

// strerror_r comes in a GNU flavour returning the text and an XSI one filling the
// buffer; these overloads accept whichever the C library provides.
[[maybe_unused]] const char* ErrorText(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* result, const char*) {
    return result;
}

} // namespace

std::string SysErrorMessage(int errorCode) {
    char buffer[256] = {};
    std::string text = ErrorText(::strerror_r(errorCode, buffer, sizeof buffer), buffer);
    const std::string::size_type keep = text.find_last_not_of(" \t\r\n.");
    text.erase(keep == std::string::npos ? 0 : keep + 1);
    return text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A JPEG that libjpeg refuses, named by libjpeg's message number (jpeg_decode.h
// hands the number over). The message's text is the number alone; what the
// number means is libjpeg's.
#pragma once

#include "platform/sysutils/exception.h"

#include <string>

// "JPEG error #<n>"
class EJPEG : public Exception {
public:
    explicit EJPEG(int messageCode) : Exception("JPEG error #" + std::to_string(messageCode)) {}
};

// SPDX-License-Identifier: GPL-3.0-or-later
// A text that the target code page or the log's line format cannot hold; the
// raiser words the message, naming what was refused.
#pragma once

#include "platform/sysutils/exception.h"

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

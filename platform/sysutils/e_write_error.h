// SPDX-License-Identifier: GPL-3.0-or-later
// The failure to write a file's bytes once it is open. The message names neither
// the file nor the cause; a caller that must tell causes apart does so before it
// raises this.
#pragma once

#include "platform/sysutils/exception.h"

// "Stream write error"
class EWriteError : public Exception {
public:
    EWriteError() : Exception("Stream write error") {}
};

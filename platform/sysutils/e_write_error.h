// SPDX-License-Identifier: GPL-3.0-or-later
// The failure to write a file's bytes once it is open. The message names neither
// the file nor the cause; the errno value, where the raiser had one (else 0), is
// kept for a caller that must tell causes apart.
#pragma once

#include "platform/sysutils/exception.h"

// "Stream write error"
class EWriteError : public Exception {
public:
    explicit EWriteError(int errorCode = 0) : Exception("Stream write error"), code_(errorCode) {}
    int Code() const { return code_; }

private:
    int code_;
};

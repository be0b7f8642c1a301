// SPDX-License-Identifier: GPL-3.0-or-later
// A failed system call that the caller still has to put into words: it carries
// the errno value, so that the caller can pick its own message (EFOpenError with
// a path, say) or tell one cause from another. Its own text is the system's.
#pragma once

#include "platform/sysutils/exception.h"

class EOSError : public Exception {
public:
    explicit EOSError(int errorCode);
    int Code() const { return code_; }

private:
    int code_;
};

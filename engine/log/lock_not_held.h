// SPDX-License-Identifier: GPL-3.0-or-later
// The failure of an append whose lock turns out not to be held, which the append
// meets as a refused read or write of the log and answers by starting over
// (result_log.cpp). Telling the refusal apart is LockedLog's (locked_log.h).
#pragma once

#include "platform/sysutils/exception.h"

#include <string>

// A read or a write of the log (or of its copy) refused with EACCES where the
// append can still start over: nothing of the log has been changed yet, or a
// complete copy of its new contents stands for it. The log is open for reading
// and writing, so no missing right can be the cause: another holds a byte-range
// lock on it, as the Linux SMB client reports after granting a lock from its
// own cache while another machine holds it on the server (the client's own
// check of its locks and the server's STATUS_FILE_LOCK_CONFLICT and
// STATUS_LOCK_NOT_GRANTED all give EACCES). The lock is then not really held:
// the caller lets it go and starts the append over. Report() throws the error
// the append gives once it can't start over any more.
class ELockNotHeld : public Exception {
public:
    ELockNotHeld(const std::string& path, bool writing);
    [[noreturn]] void Report() const;

private:
    std::string path_;
    bool writing_;
};

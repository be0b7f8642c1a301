// SPDX-License-Identifier: GPL-3.0-or-later
// The result log opened for an append: found by its fixed place with links
// checked, opened for reading and writing, and locked against every other copy
// of the program on this machine or any other that shares the file. A missing
// log ends the process, one that can't be read is an open error, one that can
// be read but not written a create error. Reading and writing the file under
// the lock is left to the caller; the failures of those reads and writes are
// named here, so that a refusal for another's lock is told apart.
#pragma once

#include "platform/sysutils/exception.h"
#include "platform/sysutils/unique_fd.h"

#include <chrono>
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

class LockedLog {
public:
    // Opens and locks `<drive>/result/res.txt`; `path` is that path as messages
    // show it. Halts the process when the log or its directory is missing. Throws
    // EFOpenError when a link on the way is refused, the log can't be read, isn't
    // a regular file or stays locked by another for the whole wait, and
    // EFCreateError when it can be read but not written. The wait for the lock
    // ends at `deadline`.
    LockedLog(const std::string& drive, const std::string& path,
              std::chrono::steady_clock::time_point deadline);

    int File() const { return file_.Get(); }
    // The log's directory, opened as a place (O_PATH) for the *at calls.
    int Directory() const { return directory_.Get(); }
    const std::string& Path() const { return path_; }
    // False where the file system has no lock service and the append goes on
    // without one; nothing may then be removed that another copy could be using.
    bool Locked() const { return locked_; }

    // Throw for a read or a write of the log that failed with `error`:
    // ELockNotHeld for EACCES, else EFOpenError or EWriteError.
    [[noreturn]] void ThrowReadError(int error) const;
    [[noreturn]] void ThrowWriteError(int error) const;

private:
    std::string path_;
    UniqueFd directory_;
    UniqueFd file_;
    bool locked_ = false;
};

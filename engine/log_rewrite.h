// Changing the result log under its lock (log_file.h) so that no earlier line is
// ever lost: a log in written form gains its line by one write at its end; any
// other log is rewritten in place, after a complete copy of the new contents has
// been written and flushed beside it, from which the next append finishes a
// rewrite that a crash cut short. The log is never replaced by a rename, which
// network file systems don't make coherent between machines. Every pass over the
// file goes in pieces of bounded size. Which line to add is left to the caller.
#pragma once

#include "engine/log_file.h"
#include "platform/sysutils/exceptions.h"

#include <string>
#include <string_view>

// A read or a write of the log refused with EACCES where the append can still
// start over: nothing of the log has been changed yet, or a complete copy of
// its new contents stands for it. The log is open for reading and writing, so
// no missing right can be the cause: another holds a byte-range lock on it, as
// the Linux SMB client reports after granting a lock from its own cache while
// another machine holds it on the server (the client's own check of its locks
// and the server's STATUS_FILE_LOCK_CONFLICT and STATUS_LOCK_NOT_GRANTED all
// give EACCES). The lock is then not really held: the caller lets it go and
// starts the append over. Report() throws the error the append gives once it
// can't start over any more.
class ELockNotHeld : public Exception {
public:
    ELockNotHeld(const std::string& path, bool writing);
    [[noreturn]] void Report() const;

private:
    std::string path_;
    bool writing_;
};

// Finishes a rewrite that was cut short, from the copy it left. Throws
// EWriteError or EFCreateError when that fails, ELockNotHeld when the log's
// writes are refused so; the copy then stays.
void FinishInterruptedRewrite(const LockedLog& log);

// Removes temporary files of rewrites whose process died before its copy was
// complete. Only under the lock, when no other copy can be writing one.
void RemoveStaleTemporaryFiles(const LockedLog& log);

// Adds the line (in the log's code page, without its break) to the log. Throws
// EWriteError when writing or flushing fails, EFCreateError when the copy can't
// be made, EFOpenError when the log can't be read, ELockNotHeld when its first
// read or write is refused so. Until the copy is complete a failure leaves the
// log as it was; after that the line is in.
void AddLine(const LockedLog& log, std::string_view line);

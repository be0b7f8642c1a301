// SPDX-License-Identifier: GPL-3.0-or-later
// The result log opened for an append: found by its fixed place with links
// checked, opened for reading and writing, and locked against every other copy
// of the program on this machine or any other that shares the file. A missing
// log ends the process, one that can't be read is an open error, one that can
// be read but not written a create error. Reading and writing the file under
// the lock is left to log_rewrite.h and log_writer.h; LockedLog names their
// failures, so that a refusal for another's lock (lock_not_held.h) is told apart.
#pragma once

#include "platform/sysutils/file_facts.h"
#include "platform/sysutils/unique_fd.h"

#include <chrono>
#include <string>

class LockedLog {
public:
    // Opens and locks `<drive>/result/res.txt`; `path` is that path as messages
    // show it. Halts the process when the log or its directory is missing. Throws
    // EFOpenError when a link on the way is refused, the log can't be read, isn't
    // a regular file or stays locked by another for the whole wait, and
    // EFCreateError when it can be read but not written. An open refused for a
    // sharing violation (another machine holds the log open, refusing writers)
    // is tried again with the lock's pauses; refused until `deadline`, it throws
    // EFOpenError with EAGAIN, as a share that is away. The wait for the lock
    // ends at `deadline` too.
    LockedLog(const std::string& drive, const std::string& path,
              std::chrono::steady_clock::time_point deadline);

    int File() const { return file_.Get(); }
    // Closes the log, which lets its lock go; the directory stays open for the
    // files beside the log, and File() is -1 from then on.
    void LetGo() { file_ = UniqueFd(); }
    // The log's directory, opened as a place (O_PATH) for the *at calls.
    int Directory() const { return directory_.Get(); }
    const std::string& Path() const { return path_; }
    // False where the file system has no lock service and the append goes on
    // without one; nothing may then be removed that another copy could be using.
    bool Locked() const { return locked_; }
    // The log's file system, asked once: the files beside it are on the same.
    const FileSystemKind& FileSystem() const { return fileSystem_; }

    // Throw for a read or a write of the log that failed with `error`:
    // ELockNotHeld for EACCES, else EFOpenError or EWriteError.
    [[noreturn]] void ThrowReadError(int error) const;
    [[noreturn]] void ThrowWriteError(int error) const;

private:
    std::string path_;
    UniqueFd directory_;
    UniqueFd file_;
    FileSystemKind fileSystem_;
    bool locked_ = false;
};

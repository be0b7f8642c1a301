// SPDX-License-Identifier: GPL-3.0-or-later
// Makes one system call of this test program fail on purpose, so that the error
// paths of the log's rewrite can be driven even as root, whom permissions don't
// stop. The program's own code is unchanged: this executable defines the calls
// itself, and each passes on to the C library's one unless its fault is armed.
#pragma once

// TempFileCreate: the creation of a rewrite's temporary file beside the log;
// RecordLock: every try for a record lock, as on a mount without lock service;
// LogMadeMeanwhile: not a failure, but another copy that makes res.txt, with a
// line in it, just before this one's creation of it.
enum class Fault { TempFileCreate, Fsync, Rename, RecordLock, LogMadeMeanwhile };

// Every call of the chosen kind fails with `errorCode` while the object lives.
class ScopedFault {
public:
    ScopedFault(Fault fault, int errorCode);
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
    ~ScopedFault();
};

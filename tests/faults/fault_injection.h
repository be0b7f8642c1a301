// SPDX-License-Identifier: GPL-3.0-or-later
// Makes chosen system calls of the test program fail on purpose, or kill it at
// one (ScopedKill, below), so that the log's error paths and crashes can be
// driven even as root, whom permissions don't stop, in the manner of SQLite's
// I/O-error tests. The program's code is unchanged: a
// test executable that links this defines the calls itself, and each passes on
// to the C library's unless a fault of its kind is armed. While any fault is
// armed, writes are also cut to at most 4 KiB each, as the kernel may cut them,
// so that a rewrite takes several writes and each can be the one that fails.
// Calls on standard input, output and error are never touched.
#pragma once

#include <chrono>

enum class Fault {
    Write,          // write and pwrite
    Read,           // pread
    Fsync,          // fsync of a file
    DirSync,        // fsync of a directory
    Rename,         // renameat
    TempFileCreate, // the creation of a rewrite's temporary file beside the log
    RecordLock,     // a try for a record lock, as on a mount without lock service
    LogWriterOpen,  // an open of res.txt for reading and writing, as a share refuses
                    // it for another machine's open (a sharing violation)
    // Not a failure: another copy makes res.txt, with a line in it, just before
    // this one's exclusive creation of it.
    LogMadeMeanwhile,
};

// Which calls of the kind fail, counted from the arming.
struct FaultPlan {
    long nth = 1;        // the first call that fails
    bool lasting = true; // every call after it fails too; else it alone
    // Each failure moves the monotonic clock on by this much, for good, so that
    // a wait bounded by a minute runs out after a few tries without the test
    // waiting it out.
    std::chrono::seconds clockStep{0};
};

// Arms the fault while the object lives: calls of its kind fail with
// `errorCode` as the plan says. One fault at a time.
class ScopedFault {
public:
    ScopedFault(Fault fault, int errorCode, FaultPlan plan = {});
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
    ~ScopedFault();

    // How many calls of the kind were made since the arming: tells a driver
    // whether the plan's n-th was reached at all.
    long Calls() const;
};

// A crash at a chosen call: while the object lives, every call this file
// intercepts (and ftruncate, fallocate, unlinkat, fchown and fchmod) is counted,
// and the n-th kills the process with SIGKILL before it is made. Writes are cut
// as under a fault. Meant for a child process that does one append.
class ScopedKill {
public:
    explicit ScopedKill(long nth);
    ScopedKill(const ScopedKill&) = delete;
    ScopedKill& operator=(const ScopedKill&) = delete;
    ~ScopedKill();
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The result log: one text file that gains a line for every test that ends, kept
// across runs and shared by every student at the machine, or by a classroom of
// machines on a network share. A line that the share can't take while its
// server is away is held on this machine (held_results.h) and delivered by the
// next append that sees it. This unit builds the lines from TestState,
// encodes them to Windows-1251 and hands them to the append (locked_log.h finds
// and locks the log, log_rewrite.h changes it), and once a line is in, adds its
// row to the attempt record beside the log from TestState (attempt_record.h
// words it, attempt_file.h writes it). Failures of the log are exceptions for
// the window's default error report; a log that is missing when a line is due
// ends the process. The record's failures cost neither.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Where an appended line went.
enum class LineKept {
    InLog,
    // The share was away (the server gone or not answering, or the lock kept
    // by a copy that waits for it past the wait): the line and its record are
    // held on this machine until an append can deliver them.
    OnThisMachine,
};

// How long the delivery at the program's start waits for the log's lock.
constexpr std::chrono::seconds StartLockWait{5};

// "<drive C:>/result/res.txt", made absolute so that messages show the full path.
std::string ResultLogPath();

// Makes sure the log exists, creating its directory (one level, failures ignored)
// and an empty file when needed; a file made in a group-writable directory is
// the group's to read and write. Throws EFCreateError when the file can't be
// made, a directory of that name included, and EFOpenError for a link refused
// on the way; a share that is away is left to the append. An existing file is
// not looked at.
void EnsureResultLog();

// Adds the line to the log, every earlier line kept byte for byte. The line is
// UTF-8 text; only it is encoded to Windows-1251. A line holding CR, LF or NUL,
// or a character Windows-1251 lacks, throws EConvertError before the file is
// touched. A missing log halts the process with nothing written. A log that
// can't be read, a link refused on the way, or a lock that another copy holds
// for a whole minute throws EFOpenError; a log that can be read but not written
// throws EFCreateError; a failed write throws EWriteError or EFCreateError and
// leaves the old lines as they were. Once the line is on the disk, and still
// under the log's lock, the attempt record gains its row: the identity, the
// registration's moment and the options chosen as TestState holds them, and
// `outcome` as the result (unless the record is switched off). The lines held
// on this machine for this log go in first, under the same lock. Where the
// failure lies with the share, the line is held instead and OnThisMachine
// returned; the failure is thrown only when it can't be held either.
LineKept AppendLogLine(std::string_view utf8Line, std::string_view outcome = {});

// Whether this machine holds anything for the log: a look at its own disk,
// quick enough for the start, so that the delivery's thread, which may wait
// for the share, starts only when there is something to deliver.
bool AnyResultsHeld();

// Delivers what this machine holds for the log, as the program starts; what
// can't go in stays held, said on standard error.
void DeliverHeldResultsAtStart();

// Appends "<SecondName> <Name> <Klass> -- <countText>".
LineKept RecordResult(std::string_view countText);

// Appends "<SecondName> <Name> <Klass> -- test fail" unless Step is 8 or more, that
// is unless the result has been recorded or its recording was tried.
LineKept RecordTestFail();

// SPDX-License-Identifier: GPL-3.0-or-later
// Results held on this machine while the log's share is away: a line that the
// append could not get into the log for a reason that lies with the share (the
// server gone, not answering, or another copy's lock kept past the wait) is
// kept, with its attempt record, in a file of its own on the machine's own
// disk, and the next append that can see it delivers it first, under the log's
// lock. Where the held files live: the machine's spool, a directory that the
// package makes for every account of the machine ($FIZTEST_SPOOL overrides its
// place), where this account may write there; else the account's own
// `$XDG_STATE_HOME/fiztest/`. The spool is read by every account that can, the
// account's own directory by the account alone.
//
// A held file is written under a dot name, flushed, and renamed to
// `<nanoseconds since 1970, 20 digits>-<pid>-<random>.held`, so that names sort
// oldest first and a file that a crash cut short is never read; a delivery
// removes such a dot-named leftover once no writer can be at it (its name's
// time and its last write an hour past with its process gone, or a day past).
// Its delivery,
// under the log's lock, with rewrites that a crash cut short finished first:
//
// | step                                       | after a crash at the step
// |--------------------------------------------|----------------------------------------
// | 1. `.held` renamed to `.at-<N>`, N the     | the log as it was; `.at-<N>` names the
// |    log's lines now; the directory flushed  | line the held one must become
// | 2. the line added (log_rewrite.h), then    | line N+1 is the held line: it is in,
// |    its record's row with the held times    | and 3 is done next time; else it is
// |                                            | delivered again
// | 3. `.at-<N>` removed, the directory flushed| nothing left to do
//
// A line held after a write that may have gone in (the log's lines counted
// already) is held as a claim from the start, and so checked for, not doubled.
//
// Which failures count as the share's, and telling the student, are the
// caller's (result_log.h).
#pragma once

#include "engine/log/attempt_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LockedLog;

// One held result as its file says.
struct HeldResult {
    std::string LogPath;  // the log it is meant for, as ResultLogPath() gives it
    std::string LineText; // UTF-8, without its break
    std::optional<AttemptRecord> Record;
};

// Keeps the line (UTF-8) meant for the log at `logPath`, and its record, flushed
// to the machine's disk. `linesBefore`, the log's lines before this one where
// the failed append had counted them, makes the file a claim (`.at-<N>`), so
// that a line that went in after all (a write the server took though its
// answer was lost) is not delivered a second time. Throws EOSError when no
// held directory takes it.
void HoldResult(const std::string& logPath, std::string_view utf8Line,
                const std::optional<AttemptRecord>& record,
                std::optional<std::int64_t> linesBefore = std::nullopt);

// Whether any result held on this machine, that this account can see, is meant
// for the log at `logPath`.
bool AnyHeldFor(const std::string& logPath);

// Delivers every held result meant for the locked log, oldest first, as the
// table above says, each line encoded by `encode`. A failure of the log is
// thrown as AddLine throws it, and what is not yet in stays held; a held file
// that can't be read or removed is said on standard error and left alone.
// Leftovers of holds that crashed go first.
void DeliverHeldResults(const LockedLog& log, std::string (*encode)(std::string_view utf8));

// Every held result this account can see, oldest first, for the teacher.
std::vector<HeldResult> ReadHeldResults();

// The directories those are read from, for a watch on them.
std::vector<std::string> HeldResultDirectories();

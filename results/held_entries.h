// SPDX-License-Identifier: GPL-3.0-or-later
// Results still held on this machine while the log's share is away
// (engine/log/held_results.h), as the teacher's view shows them: an entry for
// each one meant for a log the view has open, marked as held, among that log's
// lines and counted as the student's attempt, so that the teacher sees a
// result before it reaches the log. A held result that is in the log by now (a
// delivery between the two readings, or one a crash cut short before its file
// went) is the log's line: known by its text and its attempt's times. A held
// result's entry has no line in the log yet: its line number is 0. Only read:
// delivering is the test program's.
#pragma once

#include "engine/log/held_results.h"
#include "results/log_entries.h"

#include <string_view>
#include <vector>

// What the view says of a held result.
inline constexpr std::string_view HeldNote = "на этом компьютере, ещё не в журнале";

inline bool IsHeld(const LogEntry& entry) {
    return entry.line == 0;
}

// Adds to `logs`, read after `held` was, an entry for each held result meant
// for one of `sources` and not in its lines already, with the source's name as
// its file and no line number; the attempts are counted again.
void AddHeldEntries(LoadedLogs& logs, const std::vector<HeldResult>& held,
                    const std::vector<LogSource>& sources);

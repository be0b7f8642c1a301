// SPDX-License-Identifier: GPL-3.0-or-later
// Which log lines the teacher's view shows: one class (normalised, identity.h),
// a text anywhere in the line compared as names are (no case, Ё as Е), and a
// range of dates from the attempt records. A line without a record has no date,
// so a date range leaves it out. Plain C++; the controls that set it are the
// window's.
#pragma once

#include "results/log_entries.h"

#include <optional>
#include <string>

struct EntryFilter {
    std::optional<std::string> klass; // none: every class, and lines that name nobody
    std::string text;                 // folded (FoldName): found in the folded line
    std::string from, to;             // "YYYY-MM-DD", inclusive; empty: no bound

    bool Accepts(const LogEntry& entry) const;
    bool Dated() const { return !from.empty() || !to.empty(); }
};

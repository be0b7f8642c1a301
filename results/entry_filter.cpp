// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/entry_filter.h"

// Every condition that is set must hold. Dates compare as strings, which is calendar order for
// "YYYY-MM-DD", and an entry without a date fails any range.
bool EntryFilter::Accepts(const LogEntry& entry) const {
    if (klass && (!entry.IsStudent() || entry.Identity().klass != *klass))
        return false;
    if (Dated()) {
        const std::string date = entry.details ? entry.details->Date() : std::string();
        if (date.empty() || (!from.empty() && date < from) || (!to.empty() && date > to))
            return false;
    }
    return text.empty() || entry.Folded().find(text) != std::string::npos;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/log_record.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view Separator = " -- ";

// Only what the test writes counts as a number: one digit, 0 to 7, no sign, no
// leading zero, no blanks.
bool IsCount(std::string_view outcome) {
    return outcome.size() == 1 && outcome[0] >= '0' && outcome[0] <= '7';
}

} // namespace

LogRecord SplitLogLine(std::string text) {
    LogRecord record;
    record.text = std::move(text);
    const std::string_view line = record.text;
    const std::string_view::size_type separator = line.rfind(Separator);
    if (separator == line.npos || line.size() > LongestSplitLine)
        return record;

    const std::string_view outcome = line.substr(separator + Separator.size());
    if (IsCount(outcome)) {
        record.outcome = Outcome::Score;
        record.correct = outcome[0] - '0';
    } else if (outcome == "test fail") {
        record.outcome = Outcome::TestFail;
    }

    // Split on single blanks: the first part is the surname, the last the class,
    // and only how many parts there are matters beside them, so a line of any
    // length costs no more than its text.
    const std::string_view identity = line.substr(0, separator);
    const std::size_t parts =
        static_cast<std::size_t>(std::count(identity.begin(), identity.end(), ' ')) + 1;
    if (parts < 3)
        return record;
    record.form = parts == 3 ? LineForm::Split : LineForm::Ambiguous;
    const std::string_view::size_type first = identity.find(' ');
    const std::string_view::size_type last = identity.rfind(' ');
    record.surname = identity.substr(0, first);
    record.klass = identity.substr(last + 1);
    // The first name is everything between, blanks and all.
    record.name = identity.substr(first + 1, last - first - 1);
    return record;
}

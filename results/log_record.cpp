// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/log_record.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view Separator = " -- ";

// Only what the test writes counts as a number: one digit, 0 to 7, no sign, no
// leading zero, no blanks.
bool IsCount(std::string_view outcome) {
    return outcome.size() == 1 && outcome[0] >= '0' && outcome[0] <= '7';
}

// Each blank cuts, so two in a row give an empty part between them, and an empty text gives one
// empty part.
std::vector<std::string_view> SplitOnBlanks(std::string_view identity) {
    std::vector<std::string_view> parts;
    for (std::string_view::size_type blank; (blank = identity.find(' ')) != identity.npos;) {
        parts.push_back(identity.substr(0, blank));
        identity.remove_prefix(blank + 1);
    }
    parts.push_back(identity);
    return parts;
}

} // namespace

LogRecord SplitLogLine(std::string text) {
    LogRecord record;
    // The text is moved in first because the views below point into record.text; the fields are
    // then copied out of them.
    record.text = std::move(text);
    const std::string_view line = record.text;
    // Searching from the end leaves an earlier " -- " in the identity.
    const std::string_view::size_type separator = line.rfind(Separator);
    if (separator == line.npos)
        return record;

    const std::string_view outcome = line.substr(separator + Separator.size());
    if (IsCount(outcome)) {
        record.outcome = Outcome::Score;
        record.correct = outcome[0] - '0';
    } else if (outcome == "test fail") {
        record.outcome = Outcome::TestFail;
    }

    const std::vector<std::string_view> parts = SplitOnBlanks(line.substr(0, separator));
    // The outcome is already set here, so an Unsplit record can still carry a score.
    if (parts.size() < 3)
        return record;
    record.form = parts.size() == 3 ? LineForm::Split : LineForm::Ambiguous;
    record.surname = parts.front();
    record.klass = parts.back();
    // The first name is everything between, blanks and all.
    const std::string_view::size_type nameStart = parts.front().size() + 1;
    // For "Li Ann May 5A -- 6" the separator is at 13 and nameStart is 3, so the length is 13 - 2
    // - 1 - 3 = 7: "Ann May".
    record.name = line.substr(nameStart, separator - parts.back().size() - 1 - nameStart);
    return record;
}

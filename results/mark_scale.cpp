// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/mark_scale.h"

#include <cstdio>

bool MarkScale::Valid() const {
    return 0 <= three && three <= four && four <= five && five <= 7;
}

// Tested from the top down, so where thresholds are equal the higher mark wins: with 5,5,4 five
// answers earn a 5.
int MarkScale::MarkFor(int correct) const {
    return correct >= five ? 5 : correct >= four ? 4 : correct >= three ? 3 : 2;
}

std::string MarkScale::ToText() const {
    return std::to_string(five) + ',' + std::to_string(four) + ',' + std::to_string(three);
}

std::optional<MarkScale> MarkScale::FromText(const std::string& text) {
    MarkScale scale;
    char tail = 0;
    // The %c catches text after the third number: "6,5,4" makes 3 matches, "6,5,4x" makes 4 and is
    // refused.
    if (std::sscanf(text.c_str(), "%d,%d,%d%c", &scale.five, &scale.four, &scale.three, &tail) !=
            3 ||
        !scale.Valid())
        return std::nullopt;
    return scale;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The school mark, 2 to 5, from the number of correct answers: the least count
// that earns a 5, a 4 and a 3 (by default 6, 5 and 4; fewer earns a 2). The
// teacher may change them; keeping them is left to the window's settings.
#pragma once

#include <optional>
#include <string>

struct MarkScale {
    int five = 6;
    int four = 5;
    int three = 4;

    // Valid when 0 <= three <= four <= five <= 7.
    bool Valid() const;
    int MarkFor(int correct) const;

    // "6,5,4" and back, for the settings; a text that doesn't read gives nothing.
    std::string ToText() const;
    static std::optional<MarkScale> FromText(const std::string& text);
};

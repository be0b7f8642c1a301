// SPDX-License-Identifier: GPL-3.0-or-later
// Who a log line is about, as a teacher means it: the class written one way
// (blanks and a hyphen between number and letter dropped, capital letters, Latin
// look-alike letters read as Cyrillic: "8 б" and "8-Б" are 8Б, "8a" is 8А), names
// with their blanks trimmed and collapsed, and a key that compares names without
// case and with Ё as Е. The orders of classes (by number, then letter) and of
// names (Russian, Ё with Е) live here too. The log itself is never changed; plain
// C++ on UTF-8 text.
#pragma once

#include "results/log_record.h"

#include <string>
#include <string_view>

struct StudentIdentity {
    std::string klass;   // normalised: "8А"
    std::string surname; // as typed, blanks trimmed and collapsed
    std::string name;
    std::string key; // class, surname and name folded: equal for the same student

    // A line closed before registration: nothing typed at all.
    bool Empty() const { return klass.empty() && surname.empty() && name.empty(); }
};

// The identity of a split line. A class typed with a blank ("8 Б") reaches the
// split as a last field of one letter after a field of digits; it is joined
// back into the class here.
StudentIdentity IdentityOf(const LogRecord& record);

// The key of a student with this normalised class, surname and name.
std::string IdentityKey(std::string_view klass, std::string_view surname, std::string_view name);

// "8а", "8 A", "8-а" → "8А": blanks and hyphens between the digits and the
// letters dropped, letters in capitals, Latin look-alikes as Cyrillic.
std::string NormalClass(std::string_view klass);

// Blanks at either end dropped and runs of blanks inside made one.
std::string CollapseBlanks(std::string_view text);

// A name for comparing: collapsed, lower case, ё as е.
std::string FoldName(std::string_view name);

// Negative, 0 or positive: classes by their leading number, then the rest in
// Russian order ("5А" before "10Б", a class without a number last).
int CompareClasses(std::string_view a, std::string_view b);

// Negative, 0 or positive: Russian order without case, Ё with Е; texts that fold
// alike then by their bytes, so the order is total.
int CompareNames(std::string_view a, std::string_view b);

// The texts whose byte order is those orders, for sorting many rows at once.
std::string ClassSortKey(std::string_view klass);
std::string NameSortKey(std::string_view name);

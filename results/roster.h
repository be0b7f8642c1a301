// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's class list: who should have taken the test, as rows of class,
// surname and first name (a CSV file, or a workbook read by roster_workbook.h),
// and the links by which a name in the log (a misspelling) is taken as a
// student of the list. The journal shows the list's students without an
// attempt and counts them; the links are kept in the teacher's settings, never
// in the log. Plain C++.
#pragma once

#include "results/identity.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct RosterStudent {
    std::string klass; // normalised
    std::string surname, name;
    std::string key; // as StudentIdentity::key
};

struct Roster {
    std::vector<RosterStudent> students;
    std::map<std::string, std::string> links; // a log student's key → a list student's key

    bool Empty() const { return students.empty(); }
    const RosterStudent* Find(const std::string& key) const;
    // The key a log student is counted under: the list student it is linked to, or its own.
    const std::string& KeyOf(const std::string& logKey) const;
};

// The students of rows of class, surname and first name; a first row that names
// the columns ("Класс", in any case) is a header, rows without a surname are
// skipped, and a student listed twice is taken once.
std::vector<RosterStudent> RosterFromRows(const std::vector<std::vector<std::string>>& rows);

// The rows of a CSV class list: UTF-8 (with or without a byte-order mark) or,
// when it isn't UTF-8, Windows-1251; fields split on ";", or on "," or Tab when
// the first line holds no ";"; RFC 4180 quotes.
std::vector<std::vector<std::string>> RosterCsvRows(std::string_view bytes);

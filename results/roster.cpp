// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/roster.h"

#include "results/csv_reading.h"

#include "platform/sysutils/codepage.h"

#include <algorithm>
#include <set>

namespace {

// Turns a class list into students and looks them up by key. For a CSV file, RosterCsvRows settles
// the encoding and the separator and gives rows of text; RosterFromRows then makes students of
// such rows, whatever source they come from. On a filled Roster, KeyOf turns a log key into the
// key to count under, and Find looks a key up among the students.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0xD0 >> 5 is 6, so two bytes. A stray
        // continuation byte gives 0 and fails the text.
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        // Must come before the loop below, which reads up to text[i + length - 1].
        if (length == 0 || i + length > text.size())
            return false;
        // This is what tells Windows-1251 apart: "Класс" starts there with CA EB, where CA
        // promises two bytes but EB & C0 is C0, not 80.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

} // namespace

const RosterStudent* Roster::Find(const std::string& key) const {
    const auto it = std::find_if(students.begin(), students.end(),
                                 [&key](const RosterStudent& s) { return s.key == key; });
    // The pointer goes into the students vector, so it holds only until that vector changes.
    return it == students.end() ? nullptr : &*it;
}

const std::string& Roster::KeyOf(const std::string& logKey) const {
    const auto it = links.find(logKey);
    // One step only: a linked key isn't looked up again. Without a link the result refers to the
    // caller's own argument, which must outlive it.
    return it == links.end() ? logKey : it->second;
}

std::vector<RosterStudent> RosterFromRows(const std::vector<std::vector<std::string>>& rows) {
    std::vector<RosterStudent> students;
    std::set<std::string> seen;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> fields = rows[r];
        // Short rows are padded with empty fields, so indexes 0 to 2 exist below; further columns
        // are dropped.
        fields.resize(3);
        if (r == 0 && FoldName(fields[0]) == "класс")
            continue;
        RosterStudent student{
            NormalClass(fields[0]), CollapseBlanks(fields[1]), CollapseBlanks(fields[2]), {}};
        if (student.surname.empty())
            continue;
        student.key = IdentityKey(student.klass, student.surname, student.name);
        // The first of several rows with the same key wins, and the list's order is kept.
        if (seen.insert(student.key).second)
            students.push_back(std::move(student));
    }
    return students;
}

std::vector<std::vector<std::string>> RosterCsvRows(std::string_view bytes) {
    // Left in place, the mark would become part of the first field.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::string text = IsUtf8(bytes) ? std::string(bytes) : Cp1251ToUtf8(bytes);
    const std::string_view firstLine = std::string_view(text).substr(0, text.find_first_of("\r\n"));
    // The first line decides for the whole file, and ";" wins over the others: "a;b,c" splits into
    // "a" and "b,c".
    const char separator = firstLine.find(';') != std::string_view::npos    ? ';'
                           : firstLine.find('\t') != std::string_view::npos ? '\t'
                                                                            : ',';
    std::vector<std::vector<std::string>> rows = ReadCsvRows(text, separator);
    // Blank lines are no rows.
    std::erase_if(rows, [](const auto& row) { return row.size() == 1 && row[0].empty(); });
    return rows;
}

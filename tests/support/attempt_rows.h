// SPDX-License-Identifier: GPL-3.0-or-later
// The attempt record read back as the teacher's journal reads it, for the tests
// and the classroom rig that check the record beside the log: the rows after
// the header split into fields by RFC 4180 (a formula's guard left in), and the
// test that each row names a line of the log by its number and text.
#pragma once

#include "engine/log/attempt_record.h"
#include "engine/log/log_place.h"
#include "platform/sysutils/codepage.h"

#include <string>
#include <string_view>
#include <vector>

struct AttemptRows {
    bool header = false; // the file starts with the record's header
    std::vector<std::vector<std::string>> rows;
    // Bytes after the last row's CR LF: a row that a crash cut short.
    bool tornTail = false;
};

inline AttemptRows ParseAttemptRows(std::string_view bytes) {
    AttemptRows parsed;
    const std::string_view header = AttemptRecordHeader();
    parsed.header = bytes.starts_with(header);
    if (!parsed.header)
        return parsed;
    std::vector<std::string> row(1);
    bool quoted = false;
    for (std::size_t i = header.size(); i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool pair = i + 1 < bytes.size() && bytes[i + 1] == (c == '"' ? '"' : '\n');
        if (quoted && c == '"' && pair) {
            row.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ';') {
            row.emplace_back();
        } else if (!quoted && c == '\r' && pair) {
            parsed.rows.push_back(std::move(row));
            row.assign(1, {});
            ++i;
        } else {
            row.back() += c;
        }
    }
    parsed.tornTail = row.size() > 1 || !row[0].empty();
    return parsed;
}

// Whether the row is whole and names line `lines[number - 1]` of the log (its
// bytes in the log's code page) by its number and text.
inline bool RowNamesItsLine(const std::vector<std::string>& row,
                            const std::vector<std::string>& lines) {
    if (row.size() != 25 || row[0].empty() ||
        row[0].find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long number = std::stoul(row[0]);
    return number >= 1 && number <= lines.size() && lines[number - 1] == Utf8ToCp1251(row[1]);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/csv_export.h"

#include <string_view>

namespace {

// Builds the table as text in memory: CsvStart gives the heading, CsvRow one line for each entry,
// and AddField quotes a row's values where needed. For example, a;"b" becomes "a;""b""".
void AddField(std::string& row, std::string_view field) {
    if (field.find_first_of(";\"") == field.npos) {
        row += field;
        return;
    }
    row += '"';
    for (const char c : field) {
        if (c == '"')
            row += '"';
        row += c;
    }
    row += '"';
}

} // namespace

std::string_view FinishedText(const LogRecord& record) {
    switch (record.outcome) {
    case Outcome::Score:
        return "да";
    case Outcome::TestFail:
        return "нет";
    case Outcome::Other:
        break;
    }
    return {};
}

std::string CsvStart() {
    std::string start = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < ExportColumns.size(); ++i) {
        if (i > 0)
            start += ';';
        // The column names go in unquoted, which holds as long as none contains ";" or a quote.
        start += ExportColumns[i];
    }
    return start + "\r\n";
}

std::string CsvRow(const LogEntry& entry) {
    const LogRecord& r = entry.record;
    const bool score = r.outcome == Outcome::Score;
    // The order must match ExportColumns. Without a score the count stays empty, so that it can't
    // be read as 0 correct answers.
    const std::string fields[] = {
        r.klass,
        r.surname,
        r.name,
        score ? std::to_string(r.correct) : "",
        std::string(FinishedText(r)),
        entry.file,
        std::to_string(entry.line),
        r.text,
    };
    std::string row;
    for (const std::string& field : fields) {
        // Comparing addresses finds the first field, which gets no separator before it.
        if (&field != fields)
            row += ';';
        AddField(row, field);
    }
    return row + "\r\n";
}

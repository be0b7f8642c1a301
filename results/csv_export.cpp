// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/csv_export.h"

#include <string_view>

namespace {

void AddCsvField(std::string& row, std::string_view field) {
    // A spreadsheet takes a cell that begins so as a formula; the "'" makes it text.
    const bool guard =
        !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos;
    if (field.find_first_of(std::string_view(";,\"\r\n")) == field.npos) {
        if (guard)
            row += '\'';
        row += field;
        return;
    }
    row += '"';
    if (guard)
        row += '\'';
    for (const char c : field) {
        if (c == '"')
            row += '"';
        row += c;
    }
    row += '"';
}

} // namespace

std::string CsvLine(std::span<const std::string_view> fields) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += ';';
        AddCsvField(row, fields[i]);
    }
    return row + "\r\n";
}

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
    return std::string(CsvByteOrderMark) + CsvLine(ExportColumns);
}

std::string CsvRow(const LogEntry& entry) {
    const LogRecord& r = entry.record;
    const bool score = r.outcome == Outcome::Score;
    const std::string correct = score ? std::to_string(r.correct) : "";
    const std::string line = std::to_string(entry.line);
    const std::string_view fields[] = {
        r.klass, r.surname, r.name, correct, FinishedText(r), entry.file, line, r.text,
    };
    return CsvLine(fields);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/csv_export.h"

#include "engine/csv_field.h"

#include <string_view>

// Builds each CSV line through CsvLine, so the header and the entries share one set of separators,
// quoting and line ends. CsvStart must come once, before the rows, and the CsvRow forms meet in
// the one that takes a record.
std::string CsvLine(std::span<const std::string_view> fields) {
    // Room for the fields as they are: a line of any length is copied once.
    std::size_t size = fields.size() + 2;
    for (const std::string_view field : fields)
        size += field.size();
    std::string row;
    row.reserve(size);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += ';';
        PutCsvField(row, fields[i]);
    }
    row += "\r\n";
    return row;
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
    return CsvRow(entry.Record(), entry.File(), entry.line);
}

std::string CsvRow(const LogRecord& r, std::string_view file, std::size_t lineNumber) {
    // Without a score the count stays empty, so that a zero isn't taken for a result.
    const bool score = r.outcome == Outcome::Score;
    const std::string correct = score ? std::to_string(r.correct) : "";
    const std::string line = std::to_string(lineNumber);
    // The order must match ExportColumns. The views point into the strings above, which live until
    // CsvLine has copied them.
    const std::string_view fields[] = {
        r.klass, r.surname, r.name, correct, FinishedText(r), file, line, r.text,
    };
    return CsvLine(fields);
}

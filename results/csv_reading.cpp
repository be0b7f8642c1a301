// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/csv_reading.h"

std::vector<std::vector<std::string>> ReadCsvRows(std::string_view text, char separator) {
    std::vector<std::vector<std::string>> rows;
    CsvRowReader reader(separator);
    const auto take = [&rows](CsvRowReader::Row& row) { rows.push_back(std::move(row)); };
    reader.Feed(text, take);
    reader.Finish(take);
    return rows;
}

void CsvRowReader::EndRow(const std::function<void(Row&)>& onRow) {
    row_.push_back(std::move(field_));
    field_.clear();
    onRow(row_);
    row_.clear();
    any_ = false;
}

void CsvRowReader::Feed(std::string_view piece, const std::function<void(Row&)>& onRow) {
    for (const char c : piece) {
        if (afterCr_) {
            afterCr_ = false;
            if (c == '\n')
                continue;
        }
        if (quoteInQuoted_) {
            quoteInQuoted_ = false;
            if (c == '"') {
                field_ += '"';
                continue;
            }
            quoted_ = false; // the quote closed the quoting; c is read as outside it
        }
        if (quoted_) {
            if (c == '"')
                quoteInQuoted_ = true;
            else
                field_ += c;
        } else if (c == '"') {
            quoted_ = true;
            any_ = true;
        } else if (c == separator_) {
            row_.push_back(std::move(field_));
            field_.clear();
            any_ = true;
        } else if (c == '\r' || c == '\n') {
            afterCr_ = c == '\r';
            EndRow(onRow);
        } else {
            field_ += c;
            any_ = true;
        }
    }
}

void CsvRowReader::Finish(const std::function<void(Row&)>& onRow) {
    if (quoteInQuoted_) {
        quoteInQuoted_ = false;
        quoted_ = false;
    }
    if (any_ || !field_.empty())
        EndRow(onRow);
}

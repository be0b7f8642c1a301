// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/csv_reading.h"

#include <algorithm>

// Splits CSV text into rows, whole here or piece by piece through Feed. What a byte means depends
// on flags kept between calls, so a doubled quote or a CR LF may be cut across two pieces. Finish
// must follow the last Feed, or a last row without a line end is lost.
std::vector<std::vector<std::string>> ReadCsvRows(std::string_view text, char separator) {
    std::vector<std::vector<std::string>> rows;
    CsvRowReader reader(separator);
    const auto take = [&rows](CsvRowReader::Row& row) { rows.push_back(std::move(row)); };
    reader.Feed(text, take);
    reader.Finish(take);
    return rows;
}

void CsvRowReader::EndField() {
    if (fields_ == row_.size())
        row_.emplace_back();
    // The field's string takes the storage of the one it replaces.
    row_[fields_++].swap(field_);
    field_.clear();
}

// A row has at least one field: an empty line gives a single empty string.
void CsvRowReader::EndRow(const std::function<void(Row&)>& onRow) {
    EndField();
    // Strings left from a longer row before are cut off, so the callback sees this row's alone.
    row_.resize(fields_);
    onRow(row_);
    fields_ = 0;
    any_ = false;
}

void CsvRowReader::Feed(std::string_view piece, const std::function<void(Row&)>& onRow) {
    std::size_t i = 0;
    while (i < piece.size()) {
        const char c = piece[i];
        if (afterCr_) {
            afterCr_ = false;
            if (c == '\n') {
                ++i;
                continue;
            }
        }
        // With "a""b" the second quote adds one to the field; with "a"; the separator shows that
        // the quoting has ended.
        if (quoteInQuoted_) {
            quoteInQuoted_ = false;
            if (c == '"') {
                field_ += '"';
                ++i;
                continue;
            }
            quoted_ = false; // the quote closed the quoting; c is read as outside it
        }
        if (quoted_) {
            // Everything up to the next quote is the field's.
            const std::size_t quote = std::min(piece.find('"', i), piece.size());
            field_.append(piece.substr(i, quote - i));
            quoteInQuoted_ = quote < piece.size();
            i = quote + (quote < piece.size() ? 1 : 0);
            continue;
        }
        if (c == '"') {
            quoted_ = true;
            any_ = true;
        } else if (c == separator_) {
            EndField();
            any_ = true;
        } else if (c == '\r' || c == '\n') {
            afterCr_ = c == '\r';
            EndRow(onRow);
        } else {
            // A run of plain bytes at once.
            std::size_t stop = i + 1;
            while (stop < piece.size() && !stops_[static_cast<unsigned char>(piece[stop])])
                ++stop;
            field_.append(piece.substr(i, stop - i));
            any_ = true;
            i = stop;
            continue;
        }
        ++i;
    }
}

void CsvRowReader::Finish(const std::function<void(Row&)>& onRow) {
    if (quoteInQuoted_) {
        quoteInQuoted_ = false;
        quoted_ = false;
    }
    // After a closing line end nothing is left to hand on, but a last line "a;" still gives two
    // fields.
    if (any_ || !field_.empty())
        EndRow(onRow);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Reading CSV text (RFC 4180): fields between separators, "..." quoting with ""
// inside, a row ending at CR LF, CR or LF outside quotes. Decoding the bytes and
// what the fields mean are left to the caller.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::vector<std::string>> ReadCsvRows(std::string_view text, char separator);

// The same rules over text that comes in pieces (a file of any size): each row
// is handed on once it has ended, the last one at Finish.
class CsvRowReader {
public:
    using Row = std::vector<std::string>;

    explicit CsvRowReader(char separator) : separator_(separator) {
        for (const char c : {'"', separator, '\r', '\n'})
            stops_[static_cast<unsigned char>(c)] = true;
    }
    void Feed(std::string_view piece, const std::function<void(Row&)>& onRow);
    void Finish(const std::function<void(Row&)>& onRow);

private:
    void EndField();
    void EndRow(const std::function<void(Row&)>& onRow);

    char separator_;
    std::array<bool, 256> stops_{}; // the bytes that end a run of plain ones
    // The row so far: its first `fields_` strings, the others kept from longer
    // rows before for their storage, as most rows of a file have as many fields.
    Row row_;
    std::size_t fields_ = 0;
    std::string field_;
    bool quoted_ = false;
    bool any_ = false;
    bool quoteInQuoted_ = false; // a quote inside quotes, the next byte to tell what it is
    bool afterCr_ = false;       // a row ended at a CR; an LF right after belongs to it
};

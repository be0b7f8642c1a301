// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/csv_field.h"

namespace {

// A spreadsheet takes a cell that starts so for a formula (or, for Tab and CR,
// drops the character).
bool LooksLikeAFormula(std::string_view field) {
    return !field.empty() &&
           std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
}

} // namespace

void PutCsvField(std::string& row, std::string_view field) {
    std::string text;
    if (LooksLikeAFormula(field))
        text = '\'';
    text += field;
    if (text.find_first_of(";\",\r\n") == std::string::npos) {
        row += text;
        return;
    }
    row += '"';
    for (const char c : text) {
        if (c == '"')
            row += '"';
        row += c;
    }
    row += '"';
}

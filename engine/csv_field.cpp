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
    const bool guard = LooksLikeAFormula(field);
    if (!guard && field.find_first_of(";\",\r\n") == std::string_view::npos) {
        row += field;
        return;
    }
    const bool quote = field.find_first_of(";\",\r\n") != std::string_view::npos;
    if (quote)
        row += '"';
    if (guard)
        row += '\'';
    for (std::string_view rest = field; !rest.empty();) {
        // Runs without a quote are copied whole; a quote is doubled.
        const std::size_t mark = quote ? rest.find('"') : std::string_view::npos;
        row += rest.substr(0, mark == std::string_view::npos ? rest.size() : mark + 1);
        if (mark == std::string_view::npos)
            break;
        row += '"';
        rest.remove_prefix(mark + 1);
    }
    if (quote)
        row += '"';
}

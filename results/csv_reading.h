// SPDX-License-Identifier: GPL-3.0-or-later
// Reading CSV text (RFC 4180): fields between separators, "..." quoting with ""
// inside, a row ending at CR LF, CR or LF outside quotes. Decoding the bytes and
// what the fields mean are left to the caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::vector<std::string>> ReadCsvRows(std::string_view text, char separator);

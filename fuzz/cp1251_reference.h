// SPDX-License-Identifier: GPL-3.0-or-later
// A second, independent statement of what the log's code page holds: strict UTF-8
// decoding and the Windows-1251 table written out, for the fuzzer to check the
// program's converter against.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Windows-1251 bytes of a UTF-8 text, or nothing when the text is not valid
// UTF-8 or holds a character the code page lacks.
std::optional<std::string> ReferenceCp1251(std::string_view utf8);

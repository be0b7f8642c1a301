// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8, the program's text inside, to and from UTF-16, the text of the Windows
// API. Only the conversion; which text goes where is left to the caller.
#pragma once

#include <string>
#include <string_view>

// Both assume valid input (the program's own texts, the system's texts); an
// invalid sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// SPDX-License-Identifier: GPL-3.0-or-later
// The log's code page: turning the program's UTF-8 text into Windows-1251 bytes
// and the log's bytes back into UTF-8, and telling which characters that code
// page can hold. Only the conversion: where the bytes go, and what a refused
// text means to the user, are left to the caller.
#pragma once

#include <string>
#include <string_view>

// The Windows-1251 bytes of a UTF-8 text. Throws EConvertError naming the first
// character that Windows-1251 can't hold, or the place where the text isn't
// valid UTF-8; nothing is ever replaced, dropped or guessed.
std::string Utf8ToCp1251(std::string_view utf8);

// The UTF-8 text of Windows-1251 bytes, for showing a log that may have been
// edited by hand: every byte is taken, and the one byte that Windows-1251 leaves
// undefined (0x98) becomes U+FFFD, so a line is never refused or cut short.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Whether Windows-1251 holds the character, for input fields that take only what
// the log can store. C0 control characters (below U+0020) are refused as well.
bool Cp1251CanHold(char32_t codePoint);

// SPDX-License-Identifier: GPL-3.0-or-later
// The log's code page on Windows: the system's own Windows-1251 tables
// (MultiByteToWideChar, WideCharToMultiByte), with the contract of codepage.h.
#include "platform/sysutils/codepage.h"

#include "platform/sysutils/e_convert_error.h"
#include "platform/win32/wide_text.h"

#include <cstdio>

#include <windows.h>

namespace {

constexpr UINT Cp1251 = 1251;

// Pads to at least four digits: 0x416 gives U+0416, 0x1F600 gives U+1F600.
std::string Hex(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

// One character, one or two UTF-16 units, as exactly one Windows-1251 byte, or
// nothing: no best-fit mapping, no default character.
bool EncodeOne(const wchar_t* units, int count, char* byte) {
    char out[4];
    BOOL usedDefault = FALSE;
    const int n = ::WideCharToMultiByte(Cp1251, WC_NO_BEST_FIT_CHARS, units, count, out, sizeof out,
                                        nullptr, &usedDefault);
    // Zero means the call failed. A character the page lacks may still come out as one byte, the
    // default character, so the count alone isn't enough.
    if (n != 1 || usedDefault)
        return false;
    *byte = out[0];
    return true;
}

} // namespace

// Goes through UTF-16 and then one character at a time, so that the error can name the first
// character that doesn't fit.
std::string Utf8ToCp1251(std::string_view utf8) {
    // MultiByteToWideChar fails on a zero length, which would be reported below as invalid UTF-8.
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    // UTF-16 needs no more units than UTF-8 has bytes (one for up to three bytes, two for four),
    // so no measuring call is needed.
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int n =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), size);
    if (n == 0)
        throw EConvertError("The text is not valid UTF-8");
    wide.resize(static_cast<std::size_t>(n));
    std::string bytes;
    bytes.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size();) {
        const bool pair = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size();
        const int count = pair ? 2 : 1;
        char byte = 0;
        if (!EncodeOne(&wide[i], count, &byte)) {
            // Joins the pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t codePoint =
                pair ? 0x10000 + ((char32_t(wide[i]) - 0xD800) << 10) + (wide[i + 1] - 0xDC00)
                     : char32_t(wide[i]);
            // Control characters below 0xA0 are named by number alone, so they don't get into the
            // message raw.
            const std::string shown =
                codePoint >= 0xA0 ? " \"" + WideToUtf8(std::wstring_view(&wide[i], count)) + "\""
                                  : "";
            throw EConvertError("The character " + Hex(codePoint) + shown +
                                " cannot be written in the Windows-1251 code page");
        }
        bytes.push_back(byte);
        i += static_cast<std::size_t>(count);
    }
    return bytes;
}

// Converts byte by byte, so that an undefined byte becomes U+FFFD without failing the rest.
std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::wstring wide;
    wide.reserve(cp1251.size());
    for (const char byte : cp1251) {
        wchar_t unit = 0;
        // 0x98 is the one byte the code page leaves undefined.
        if (static_cast<unsigned char>(byte) == 0x98 ||
            ::MultiByteToWideChar(Cp1251, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) != 1)
            unit = 0xFFFD;
        wide.push_back(unit);
    }
    return WideToUtf8(wide);
}

// Stricter than Utf8ToCp1251 for control characters: a tab converts there but is refused here.
bool Cp1251CanHold(char32_t codePoint) {
    if (codePoint < 0x20 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000))
        return false;
    wchar_t units[2];
    int count = 1;
    if (codePoint >= 0x10000) {
        // The reverse of the joining above: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
        // give D83D and lower ten bits 0x200 give DE00.
        units[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        count = 2;
    } else {
        units[0] = static_cast<wchar_t>(codePoint);
    }
    char byte = 0;
    return EncodeOne(units, count, &byte);
}

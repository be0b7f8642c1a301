// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 by its published table: ASCII as it is, the upper half below.
// Byte 0x98 is the one the code page leaves unassigned.
#include "cp1251_reference.h"

#include <cstdint>

namespace {

// Entry i belongs to byte 0x80 + i, and 0 marks a byte without a character. Only the first 64
// entries are filled, since Byte computes 0xC0 to 0xFF instead of looking them up.
constexpr char32_t UpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

std::optional<char> Byte(char32_t c) {
    if (c < 0x80)
        return static_cast<char>(c);
    if (c >= 0x0410 && c <= 0x044F) // А to я
        return static_cast<char>(0xC0 + (c - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (UpperHalf[i] != 0 && UpperHalf[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

} // namespace

// Decodes one character per round and gives up on the whole text at the first malformed sequence
// or character the code page lacks. Empty input gives an empty string, not nullopt.
std::optional<std::string> ReferenceCp1251(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            // Stray continuation bytes end here, and so do 0xC0 and 0xC1, which could only begin
            // an overlong pair; the overlong test below therefore needs no two-byte case.
            return std::nullopt;
        }
        // Must come before the loop, which would otherwise read past the end of a sequence cut
        // short.
        if (i + length > utf8.size())
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // Each continuation byte adds six bits: D0 96 gives 0x10, then 0x416, which Byte turns
            // into 0xC6.
            c = (c << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        // The lead byte alone can't rule these out: F4 90 80 80 would decode to 0x110000, and ED
        // A0 80 to the surrogate 0xD800.
        if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        const std::optional<char> byte = Byte(c);
        if (!byte)
            return std::nullopt;
        out += *byte;
        i += length;
    }
    return out;
}

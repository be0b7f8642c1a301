// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/identity.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// UTF-8 to code points and back; text that isn't UTF-8 is taken byte for byte
// (the log's decoder never gives such text, a hand-made record file might).
// The code point at `i`, which moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80         ? 1
                       : (c >> 5) == 6  ? 2
                       : (c >> 4) == 14 ? 3
                       : (c >> 3) == 30 ? 4
                                        : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return c;
    }
    char32_t code = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    return code;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();)
        out += NextCodePoint(text, i);
    return out;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Lower case of the letters a log can hold (Latin, Russian, Ё), Ё as Е.
char32_t Fold(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= U'А' && c <= U'Я'))
        return c + 32;
    if (c == U'Ё' || c == U'ё')
        return U'е';
    return c;
}

char32_t Capital(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'а' && c <= U'я'))
        return c - 32;
    if (c == U'ё')
        return U'Ё';
    return c;
}

// The Latin capitals that look like Cyrillic ones, as a class is typed in the
// wrong keyboard layout's look-alike.
char32_t AsCyrillic(char32_t c) {
    constexpr std::pair<char32_t, char32_t> alike[] = {
        {U'A', U'А'}, {U'B', U'В'}, {U'C', U'С'}, {U'E', U'Е'}, {U'H', U'Н'}, {U'K', U'К'},
        {U'M', U'М'}, {U'O', U'О'}, {U'P', U'Р'}, {U'T', U'Т'}, {U'X', U'Х'}, {U'Y', U'У'}};
    for (const auto& [latin, cyrillic] : alike)
        if (c == latin)
            return cyrillic;
    return c;
}

bool IsAllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One letter, in any script: a single code point that is no digit or blank.
bool IsOneLetter(std::string_view text) {
    const std::u32string code = Decode(text);
    return code.size() == 1 && !IsDigit(code[0]) && code[0] != U' ' && code[0] != U'-';
}

// Calls onWord with each run of non-blanks, in order, without a list of them: a
// damaged log's line may be long.
template <typename OnWord> void ForEachWord(std::string_view text, OnWord onWord) {
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == text.npos)
            break;
        text.remove_prefix(start);
        const std::size_t end = std::min(text.find(' '), text.size());
        onWord(text.substr(0, end));
        text.remove_prefix(end);
    }
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    ForEachWord(text, [&words](std::string_view word) { words.push_back(word); });
    return words;
}

std::string Join(std::span<const std::string_view> words) {
    std::string joined;
    for (const std::string_view word : words) {
        if (!joined.empty())
            joined += ' ';
        joined += word;
    }
    return joined;
}

int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

std::string CollapseBlanks(std::string_view text) {
    std::string joined;
    ForEachWord(text, [&joined](std::string_view word) {
        if (!joined.empty())
            joined += ' ';
        joined += word;
    });
    return joined;
}

std::string FoldName(std::string_view name) {
    std::string folded;
    ForEachWord(name, [&folded](std::string_view word) {
        if (!folded.empty())
            folded += ' ';
        for (std::size_t i = 0; i < word.size();)
            AppendUtf8(folded, Fold(NextCodePoint(word, i)));
    });
    return folded;
}

std::string NormalClass(std::string_view klass) {
    const std::u32string typed = Decode(CollapseBlanks(klass));
    std::u32string out;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char32_t c = typed[i];
        // A blank or hyphen right after the number, before a letter, is dropped.
        if ((c == U' ' || c == U'-') && i > 0 && IsDigit(typed[i - 1]) && i + 1 < typed.size() &&
            !IsDigit(typed[i + 1]) && typed[i + 1] != U' ' && typed[i + 1] != U'-')
            continue;
        out += AsCyrillic(Capital(c));
    }
    return Encode(out);
}

StudentIdentity IdentityOf(const LogRecord& record) {
    StudentIdentity identity;
    const std::size_t separator = record.text.rfind(" -- ");
    std::vector<std::string_view> words = Words(std::string_view(record.text).substr(0, separator));
    if (words.size() >= 4 && IsOneLetter(words.back()) && IsAllDigits(words[words.size() - 2])) {
        // "8 Б": the number and the letter are one class, the blanks between
        // them included (the views point into record.text).
        const std::string_view letter = words.back();
        words.pop_back();
        const char* begin = words.back().data();
        words.back() = std::string_view(
            begin, static_cast<std::size_t>(letter.data() + letter.size() - begin));
    }
    if (words.size() >= 3) {
        identity.surname = words.front();
        identity.klass = NormalClass(words.back());
        identity.name = Join(std::span(words).subspan(1, words.size() - 2));
    } else {
        // Too few words for a surname, a name and a class: the fields as split,
        // each tidied.
        identity.surname = CollapseBlanks(record.surname);
        identity.name = CollapseBlanks(record.name);
        identity.klass = NormalClass(record.klass);
    }
    identity.key = IdentityKey(identity.klass, identity.surname, identity.name);
    return identity;
}

std::string IdentityKey(std::string_view klass, std::string_view surname, std::string_view name) {
    return std::string(klass) + '\n' + FoldName(surname) + '\n' + FoldName(name);
}

std::string NameSortKey(std::string_view name) {
    // UTF-8 keeps the order of code points byte for byte, so the folded text
    // compares as its letters do; the text itself after a NUL breaks ties.
    return FoldName(name) + '\0' + std::string(name);
}

std::string ClassSortKey(std::string_view klass) {
    std::size_t digits = 0;
    while (digits < klass.size() && digits < 9 && klass[digits] >= '0' && klass[digits] <= '9')
        ++digits;
    // The number padded to nine digits; a class without one after them all.
    const std::string number =
        digits == 0 ? std::string("\x7f")
                    : std::string(9 - digits, '0') + std::string(klass.substr(0, digits));
    return number + NameSortKey(klass.substr(digits));
}

int CompareClasses(std::string_view a, std::string_view b) {
    return Sign(ClassSortKey(a).compare(ClassSortKey(b)));
}

int CompareNames(std::string_view a, std::string_view b) {
    return Sign(NameSortKey(a).compare(NameSortKey(b)));
}

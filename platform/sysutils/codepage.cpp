// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/codepage.h"

#include "platform/sysutils/exceptions.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>

#include <iconv.h>

// The conversion is the C library's iconv with its CP1251 table: the system's own
// converter, so there is no table to keep here. Qt 6.4 built without ICU has no
// Windows-1251 codec, which rules out QStringConverter.

namespace {

constexpr const char* NativeUtf32 =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
            throw EConvertError(std::string("No conversion from ") + from + " to " + to +
                                " on this system");
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { ::iconv_close(cd_); }

    // One call of iconv over the whole input; afterwards `in` and `out` tell how far
    // it got. Returns iconv's result, with errno set when that is -1.
    std::size_t Run(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        char* input = const_cast<char*>(in); // iconv's prototype lacks the const
        const std::size_t result = ::iconv(cd_, &input, &inLeft, &out, &outLeft);
        in = input;
        return result;
    }

private:
    iconv_t cd_;
};

std::string Hex(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

// The UTF-8 text as code points; EConvertError at the first byte that doesn't
// start a valid, complete UTF-8 sequence (overlong forms and surrogates included).
std::u32string DecodeUtf8(std::string_view utf8) {
    Converter decoder(NativeUtf32, "UTF-8");
    std::u32string codePoints(utf8.size(), U'\0');
    const char* in = utf8.data();
    std::size_t inLeft = utf8.size();
    char* out = reinterpret_cast<char*>(codePoints.data());
    std::size_t outLeft = codePoints.size() * sizeof(char32_t);
    if (decoder.Run(in, inLeft, out, outLeft) == static_cast<std::size_t>(-1))
        throw EConvertError("The text is not valid UTF-8 at byte " +
                            std::to_string(in - utf8.data() + 1));
    codePoints.resize(codePoints.size() - outLeft / sizeof(char32_t));
    return codePoints;
}

// One decoded character back as UTF-8, for a message.
std::string ToUtf8(char32_t codePoint) {
    Converter encoder("UTF-8", NativeUtf32);
    const char* in = reinterpret_cast<const char*>(&codePoint);
    std::size_t inLeft = sizeof codePoint;
    char bytes[8];
    char* out = bytes;
    std::size_t outLeft = sizeof bytes;
    if (encoder.Run(in, inLeft, out, outLeft) != 0)
        return {};
    return std::string(bytes, out);
}

// One character's byte, or nothing. Each character is converted on its own and
// must give exactly one byte: glibc's table silently drops some characters (the
// Unicode tag characters) and a whole-text conversion would hide that.
std::optional<char> EncodeOne(Converter& encoder, char32_t codePoint) {
    const char* in = reinterpret_cast<const char*>(&codePoint);
    std::size_t inLeft = sizeof codePoint;
    char byte[4];
    char* out = byte;
    std::size_t outLeft = sizeof byte;
    if (encoder.Run(in, inLeft, out, outLeft) != 0 || inLeft != 0 || out != byte + 1)
        return std::nullopt;
    return byte[0];
}

} // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    const std::u32string codePoints = DecodeUtf8(utf8);
    Converter encoder("CP1251", NativeUtf32);
    std::string bytes;
    bytes.reserve(codePoints.size());
    for (const char32_t codePoint : codePoints) {
        const std::optional<char> byte = EncodeOne(encoder, codePoint);
        if (!byte) {
            // The character itself is shown only where it is visible.
            const std::string shown = codePoint >= 0xA0 ? " \"" + ToUtf8(codePoint) + "\"" : "";
            throw EConvertError("The character " + Hex(codePoint) + shown +
                                " cannot be written in the Windows-1251 code page");
        }
        bytes.push_back(*byte);
    }
    return bytes;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    // A log is decoded line by line, so the converter is opened once per thread:
    // opening it costs more than decoding a line. The code page keeps no shift
    // state, so nothing carries over from one text to the next.
    thread_local Converter decoder("UTF-8", "CP1251");
    std::string utf8(cp1251.size() * 3, '\0'); // no Windows-1251 character needs more
    const char* in = cp1251.data();
    std::size_t inLeft = cp1251.size();
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    while (decoder.Run(in, inLeft, out, outLeft) == static_cast<std::size_t>(-1) && inLeft > 0) {
        // The one undefined byte: its replacement character fits, as U+FFFD takes
        // three bytes for one byte in.
        ++in;
        --inLeft;
        for (const char byte : std::string_view("\xEF\xBF\xBD")) {
            *out++ = byte;
            --outLeft;
        }
    }
    utf8.resize(utf8.size() - outLeft);
    return utf8;
}

bool Cp1251CanHold(char32_t codePoint) {
    if (codePoint < 0x20)
        return false;
    Converter encoder("CP1251", NativeUtf32);
    return EncodeOne(encoder, codePoint).has_value();
}

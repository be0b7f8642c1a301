// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sysutils/codepage.h"

#include "platform/sysutils/e_convert_error.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>

#include <iconv.h>

// The converter is glibc's iconv: its CP1251 table agrees with Qt's ICU-backed
// "windows-1251" on every defined byte, it refuses the undefined 0x98 where ICU
// maps it to U+0098, and it keeps this library, and the engine above it, free of
// Qt and ICU.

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

    // One call of iconv over the whole input; afterwards `in` and `out` tell how
    // far it got. Returns iconv's result, with errno set when that is -1. A call
    // that failed is followed by a return to the initial state, so that nothing
    // of it carries over to the next.
    std::size_t Run(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        char* input = const_cast<char*>(in); // iconv's prototype lacks the const
        const std::size_t result = ::iconv(cd_, &input, &inLeft, &out, &outLeft);
        in = input;
        if (result == static_cast<std::size_t>(-1)) {
            const int error = errno;
            (void)::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            errno = error;
        }
        return result;
    }

private:
    iconv_t cd_;
};

// The conversions the code page needs, opened at the first use and kept open to
// the end of the process: opening one costs about ten conversions of a
// character, and Cp1251CanHold runs for every character typed. They are never
// closed, as the log's last line may be written by an exit handler, after the
// static and thread-local objects are gone. A descriptor carries state through
// a call, so one call at a time holds them.
struct Converters {
    std::mutex inUse;
    Converter utf8ToUtf32{NativeUtf32, "UTF-8"};
    Converter utf32ToCp1251{"CP1251", NativeUtf32};
    Converter cp1251ToUtf8{"UTF-8", "CP1251"};
    Converter utf32ToUtf8{"UTF-8", NativeUtf32};
};

Converters& OpenConverters() {
    static Converters* const converters = new Converters;
    return *converters;
}

std::string Hex(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

// The UTF-8 text as code points; EConvertError at the first byte that doesn't
// start a valid, complete UTF-8 sequence (overlong forms and surrogates included).
std::u32string DecodeUtf8(Converter& decoder, std::string_view utf8) {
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
std::string ToUtf8(Converter& encoder, char32_t codePoint) {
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
    Converters& converters = OpenConverters();
    const std::lock_guard<std::mutex> hold(converters.inUse);
    const std::u32string codePoints = DecodeUtf8(converters.utf8ToUtf32, utf8);
    std::string bytes;
    bytes.reserve(codePoints.size());
    for (const char32_t codePoint : codePoints) {
        const std::optional<char> byte = EncodeOne(converters.utf32ToCp1251, codePoint);
        if (!byte) {
            // The character itself is shown only where it is visible.
            const std::string shown =
                codePoint >= 0xA0 ? " \"" + ToUtf8(converters.utf32ToUtf8, codePoint) + "\"" : "";
            throw EConvertError("The character " + Hex(codePoint) + shown +
                                " cannot be written in the Windows-1251 code page");
        }
        bytes.push_back(*byte);
    }
    return bytes;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    Converters& converters = OpenConverters();
    const std::lock_guard<std::mutex> hold(converters.inUse);
    Converter& decoder = converters.cp1251ToUtf8;
    // The text's exact UTF-8 length, byte by byte, so that a long line is not
    // given three times its room first.
    static const std::array<unsigned char, 256> utf8Length = [&decoder] {
        std::array<unsigned char, 256> lengths{};
        for (int byte = 0; byte < 256; ++byte) {
            const char one = static_cast<char>(byte);
            const char* in = &one;
            std::size_t inLeft = 1;
            char bytes[8];
            char* out = bytes;
            std::size_t outLeft = sizeof bytes;
            // The one undefined byte becomes U+FFFD, three bytes.
            lengths[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(
                decoder.Run(in, inLeft, out, outLeft) == 0 ? out - bytes : 3);
        }
        return lengths;
    }();
    std::size_t size = 0;
    for (const char byte : cp1251)
        size += utf8Length[static_cast<unsigned char>(byte)];
    std::string utf8(size, '\0');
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
    Converters& converters = OpenConverters();
    const std::lock_guard<std::mutex> hold(converters.inUse);
    return EncodeOne(converters.utf32ToCp1251, codePoint).has_value();
}

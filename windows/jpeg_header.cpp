// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/jpeg_header.h"

#include <cstddef>

namespace {

// The bytes as libjpeg's memory source gives them: past the end, an
// end-of-image marker, again and again.
class Source {
public:
    explicit Source(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t Next() {
        if (at_ < bytes_.size())
            return bytes_[at_++];
        // Starts with 0xFF and alternates with 0xD9, so a search for a marker in data that has run
        // out still finds one and ends.
        return (fakeAt_++ % 2 == 0) ? 0xFF : 0xD9;
    }
    unsigned Word() {
        // Big-endian, as JPEG stores its numbers. The high byte is read in a statement of its own
        // because the order of two calls within one expression isn't fixed.
        const unsigned high = Next();
        return (high << 8) | Next();
    }
    void Skip(std::size_t count) {
        // at_ never passes the end, so this subtraction can't wrap, and a segment length larger
        // than the data just moves to the end.
        const std::size_t left = bytes_.size() - at_;
        at_ += count < left ? count : left;
    }
    bool Ended() const { return at_ >= bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    unsigned fakeAt_ = 0;
};

// The next marker code: garbage and fill bytes passed over, as libjpeg does.
std::uint8_t NextMarker(Source& in) {
    for (;;) {
        std::uint8_t c = in.Next();
        while (c != 0xFF)
            c = in.Next();
        do
            c = in.Next();
        while (c == 0xFF);
        // 0xFF followed by 0 is a stuffed data byte, not a marker, so the search goes on. The
        // bytes 12 FF FF DB give DB.
        if (c != 0)
            return c;
    }
}

bool IsSupportedFrame(std::uint8_t marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

bool IsOtherFrame(std::uint8_t marker) {
    return marker == 0xC3 || (marker >= 0xC5 && marker <= 0xC8) || marker == 0xCB ||
           (marker >= 0xCD && marker <= 0xCF);
}

// Markers whose segment libjpeg reads or passes over before the first scan.
bool IsSegment(std::uint8_t marker) {
    return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xC4 ||
           marker == 0xDB || marker == 0xDD || marker == 0xCC || marker == 0xDC;
}

// A frame header: its size and components, checked as libjpeg checks them.
int FrameVerdict(Source& in) {
    const unsigned length = in.Word();
    in.Next(); // precision: checked when decoding starts
    const unsigned height = in.Word();
    const unsigned width = in.Word();
    const unsigned components = in.Next();
    if (height == 0 || width == 0 || components == 0)
        return jpeg_message::EmptyImage;
    // The 8 counts the length field itself (2), precision (1), height (2), width (2) and component
    // count (1); each component adds 3, so three components need 17. Testing for less than 8 first
    // keeps the unsigned subtraction from wrapping.
    if (length < 8 || length - 8 != components * 3)
        return jpeg_message::BadLength;
    // The limit is 67,108,864 pixels: 8192 by 8192 still passes.
    if (static_cast<unsigned long long>(width) * height > 64ull * 1024 * 1024)
        return jpeg_message::OutOfMemory;
    in.Skip(components * 3);
    return 0;
}

} // namespace

int JpegHeaderVerdict(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return jpeg_message::InputEmpty;
    Source in(bytes);
    const std::uint8_t first = in.Next();
    const std::uint8_t second = in.Next();
    if (first != 0xFF || second != 0xD8)
        return jpeg_message::NoSoi;
    bool sawFrame = false;
    for (;;) {
        // Each turn handles one marker and leaves the source just after its segment. Data cut off
        // after the opening FF D8 yields D9 here and so NoImage; cut off after a good frame
        // header, it yields SofNoSos.
        const std::uint8_t marker = NextMarker(in);
        if (IsSupportedFrame(marker)) {
            if (sawFrame)
                return jpeg_message::SofDuplicate;
            if (const int verdict = FrameVerdict(in); verdict != 0)
                return verdict;
            sawFrame = true;
        } else if (IsOtherFrame(marker)) {
            return jpeg_message::SofUnsupported;
        } else if (marker == 0xDA) {
            return sawFrame ? 0 : jpeg_message::SosNoSof;
        } else if (marker == 0xD9) {
            return sawFrame ? jpeg_message::SofNoSos : jpeg_message::NoImage;
        } else if (marker == 0xD8) {
            return jpeg_message::SoiDuplicate;
        } else if (IsSegment(marker)) {
            const unsigned length = in.Word();
            // The length includes its own two bytes, already read. A value of 0 or 1 skips
            // nothing, where a plain subtraction would wrap.
            in.Skip(length >= 2 ? length - 2 : 0);
        } else if (!((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)) {
            // The markers D0 to D7 and 01 stand alone with no length, so the loop just goes on to
            // the next one.
            return jpeg_message::UnknownMarker;
        }
    }
}

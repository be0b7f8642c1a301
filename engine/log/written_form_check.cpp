// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/written_form_check.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

#ifdef __SSE2__
// One bit for every byte of 64 that equals `c`.
std::uint64_t Mask(const __m128i (&v)[4], char c) {
    const __m128i want = _mm_set1_epi8(c);
    std::uint64_t mask = 0;
    for (int i = 0; i != 4; ++i)
        mask |= static_cast<std::uint64_t>(
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], want))))
                << (16 * i);
    return mask;
}
#endif

} // namespace

void WrittenFormCheck::Feed(std::string_view piece) {
    if (!CanStillHold() || piece.empty())
        return;
    const void* nul = std::memchr(piece.data(), '\0', piece.size());
    const std::size_t text =
        nul == nullptr ? piece.size()
                       : static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data());
    FeedText(piece.data(), text);
    if (nul != nullptr)
        textEnded_ = true;
}

// The text holds when a byte is a CR exactly when the next one is an LF; the
// first byte is paired with an LF before it, so it may not be an LF itself, and
// the last byte must be one. A log of megabytes is checked in one pass: 64 bytes
// at a time, the CRs' bit mask moved on by one must be the LFs'.
void WrittenFormCheck::FeedText(const char* t, std::size_t size) {
    if (size == 0)
        return;
    std::size_t i = 0;
    std::uint64_t carry = last_ == '\r' ? 1 : 0; // a CR just before the block
    long long lines = 0;
#ifdef __SSE2__
    // The LFs are counted in byte lanes (each compare gives -1 for an LF),
    // summed up before a lane can reach 256.
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i counts = _mm_setzero_si128();
    int blocks = 0;
    const auto sumCounts = [&] {
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        lines += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
        counts = _mm_setzero_si128();
        blocks = 0;
    };
    for (; i + 64 <= size; i += 64) {
        __m128i v[4];
        for (int k = 0; k != 4; ++k)
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + 16 * k));
        const std::uint64_t crs = Mask(v, '\r');
        if (((crs << 1) | carry) != Mask(v, '\n')) {
            holds_ = false;
            return;
        }
        carry = crs >> 63;
        for (int k = 0; k != 4; ++k)
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v[k], lf));
        if (++blocks == 63)
            sumCounts();
    }
    sumCounts();
#endif
    for (; i < size; ++i) {
        const bool afterCr = carry != 0;
        if (afterCr != (t[i] == '\n')) {
            holds_ = false;
            return;
        }
        carry = t[i] == '\r' ? 1 : 0;
        lines += t[i] == '\n' ? 1 : 0;
    }
    lines_ += lines;
    text_ += size;
    last_ = t[size - 1];
}

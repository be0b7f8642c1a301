// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/written_form_check.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
// Not on Windows: GCC there can't keep 32-byte vectors it spills to the stack
// aligned.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#include <immintrin.h>
#define FIZTEST_AVX2_FORM_CHECK 1
#endif

namespace {

#ifdef FIZTEST_AVX2_FORM_CHECK
// One bit for every byte of the 64 in `a` and `b` that equals the byte of `c`.
__attribute__((target("avx2"))) inline std::uint64_t Mask64(__m256i a, __m256i b, __m256i c) {
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, c)));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, c)));
    return low | static_cast<std::uint64_t>(high) << 32;
}

// The 64-byte blocks from the start of `t` that hold the form and no NUL, in one
// pass with AVX2: the count of bytes passed, the LFs among them added to
// `lines`, `carry` set when the last of them is a CR. The block that breaks the
// form or holds a NUL, and what follows, are left to the exact check below.
__attribute__((target("avx2,popcnt"))) std::size_t
PassBlocksAvx2(const char* t, std::size_t size, std::uint64_t& carry, long long& lines) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + 32));
        const std::uint64_t crs = Mask64(a, b, cr);
        const std::uint64_t lfs = Mask64(a, b, lf);
        // A zero byte in either half makes the smaller of the two zero there.
        const auto nuls = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(a, b), zero)));
        if ((((crs << 1) | carry) ^ lfs) != 0 || nuls != 0)
            break;
        carry = crs >> 63;
        lines += __builtin_popcountll(lfs);
    }
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return has;
}
#endif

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
#ifdef FIZTEST_AVX2_FORM_CHECK
    // The blocks that hold, in one pass where the processor can; the rest, from
    // a block with a NUL or a break on, as below.
    if (HasAvx2()) {
        std::uint64_t carry = last_ == '\r' ? 1 : 0;
        long long lines = 0;
        if (const std::size_t passed = PassBlocksAvx2(piece.data(), piece.size(), carry, lines);
            passed != 0) {
            lines_ += lines;
            text_ += passed;
            last_ = piece[passed - 1];
            piece.remove_prefix(passed);
            if (piece.empty())
                return;
        }
    }
#endif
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

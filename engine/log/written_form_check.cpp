// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/written_form_check.h"

#include <algorithm>
#include <cstddef>

// The form holds when no byte is a NUL and a byte is a CR exactly when the next
// one is an LF; the first byte is paired with an LF before it, so it may not be
// an LF itself, and the last byte must be one. A log of megabytes is checked on
// every append, so the pairs are compared in blocks of a fixed size, which the
// compiler turns into vector instructions.
void WrittenFormCheck::Feed(std::string_view piece) {
    if (!holds_ || piece.empty())
        return;
    const auto bad = [](char before, char c) {
        return static_cast<unsigned>((before == '\r') != (c == '\n')) | (c == '\0');
    };
    const char* const t = piece.data();
    const std::size_t size = piece.size();
    unsigned mismatch = bad(last_, t[0]);
    constexpr std::size_t Block = 64;
    std::size_t i = 1;
    for (; mismatch == 0 && i + Block <= size; i += Block)
        for (std::size_t j = 0; j < Block; ++j)
            mismatch |= bad(t[i + j - 1], t[i + j]);
    for (; i < size; ++i)
        mismatch |= bad(t[i - 1], t[i]);
    holds_ = mismatch == 0;
    last_ = t[size - 1];
    lines_ += std::count(t, t + size, '\n');
}

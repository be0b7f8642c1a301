// SPDX-License-Identifier: GPL-3.0-or-later
// The written-form check against a plain byte-by-byte one: a NUL, a lone CR or a
// lone LF at every place of a log of some blocks, the log fed whole and in
// pieces that split its blocks, so that the wide pass and the exact one must
// agree at every block's edge.
#include "engine/log/written_form_check.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct Verdict {
    bool textHolds;
    bool textEnded;
    unsigned long long textSize;
    long long lines;
};

// The text before a first NUL holds when every CR is followed by an LF, every
// LF follows a CR, and it ends with an LF (or is empty).
Verdict Expected(std::string_view bytes) {
    const std::size_t nul = bytes.find('\0');
    const std::string_view text = bytes.substr(0, nul);
    bool holds = text.empty() || text.back() == '\n';
    long long lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool afterCr = i > 0 && text[i - 1] == '\r';
        holds = holds && afterCr == (text[i] == '\n');
        lines += text[i] == '\n';
    }
    return {holds, nul != std::string_view::npos, text.size(), lines};
}

Verdict Checked(std::string_view bytes, std::size_t piece) {
    WrittenFormCheck form;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        form.Feed(bytes.substr(at, piece));
    return {form.TextHolds(), form.TextEnded(), form.TextSize(), form.Lines()};
}

TEST(WrittenFormCheck, AgreesWithAPlainCheckAtEveryPlaceAndPiece) {
    std::string log;
    for (int i = 0; log.size() < 300; ++i)
        log +=
            std::string(static_cast<std::size_t>(i % 70), static_cast<char>('a' + i % 26)) + "\r\n";
    const struct {
        const char* name;
        char byte;
    } spoilers[] = {{"a NUL", '\0'}, {"a lone CR", '\r'}, {"a lone LF", '\n'}, {"a letter", 'x'}};
    for (const auto& spoiler : spoilers) {
        for (std::size_t at = 0; at < log.size(); ++at) {
            std::string bytes = log;
            bytes[at] = spoiler.byte;
            const Verdict want = Expected(bytes);
            for (const std::size_t piece : {bytes.size(), std::size_t{1}, std::size_t{63},
                                            std::size_t{64}, std::size_t{65}, std::size_t{130}}) {
                SCOPED_TRACE(std::string(spoiler.name) + " at " + std::to_string(at) +
                             ", pieces of " + std::to_string(piece));
                const Verdict got = Checked(bytes, piece);
                ASSERT_EQ(got.textHolds, want.textHolds);
                if (want.textHolds) {
                    ASSERT_EQ(got.textEnded, want.textEnded);
                    ASSERT_EQ(got.textSize, want.textSize);
                    ASSERT_EQ(got.lines, want.lines);
                }
            }
        }
    }
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The test for a result log already in the form the program writes, which lets
// an append add its line at the end instead of rewriting the file. It takes the
// file piece by piece, as the log's reading rules (log_line_stream.h) do, and
// tells where a NUL ends the text; what the append then does is left to
// log_rewrite.h.
#pragma once

#include <cstddef>
#include <string_view>

// Whether a log's bytes are as the program writes them: every line followed by
// CR LF and nothing else, no NUL anywhere, as in a log that only this program has
// written. The reading rules give such a log back byte for byte, so it can gain a
// line at its end without a rewrite. An empty file holds the form. The check
// also tells whether the text before a first NUL holds the form: the bytes
// after it are not lines, and a line can go in before them.
class WrittenFormCheck {
public:
    void Feed(std::string_view piece);
    // The whole file as fed holds the form.
    bool Holds() const { return TextHolds() && !textEnded_; }
    // The text (all of the file, or what comes before its first NUL) does.
    bool TextHolds() const { return holds_ && last_ == '\n'; }
    // False once a byte has broken the form or a NUL has ended the text, so that
    // reading further can stop.
    bool CanStillHold() const { return holds_ && !textEnded_; }
    bool TextEnded() const { return textEnded_; }
    // The bytes of the text fed so far.
    unsigned long long TextSize() const { return text_; }
    // The lines of a text that holds the form: one for every LF fed.
    long long Lines() const { return lines_; }

private:
    void FeedText(const char* t, std::size_t size);

    bool holds_ = true;
    bool textEnded_ = false;
    unsigned long long text_ = 0;
    long long lines_ = 0;
    char last_ = '\n'; // before the first byte: as at the start of a line
};

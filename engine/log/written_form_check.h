// SPDX-License-Identifier: GPL-3.0-or-later
// The test for a result log already in the form the program writes, which lets
// an append add its line at the end instead of rewriting the file. It takes the
// file piece by piece, as the log's reading rules (log_line_stream.h) do; what
// the append then does is left to log_rewrite.h.
#pragma once

#include <string_view>

// Whether a log's bytes are as the program writes them: every line followed by
// CR LF and nothing else, no NUL anywhere, as in a log that only this program has
// written. The reading rules give such a log back byte for byte, so it can gain a
// line at its end without a rewrite. An empty file holds the form.
class WrittenFormCheck {
public:
    void Feed(std::string_view piece);
    bool Holds() const { return holds_ && last_ == '\n'; }
    // False once a byte has broken the form, so that reading further can stop.
    bool CanStillHold() const { return holds_; }
    // The lines of a log that holds the form: one for every LF fed.
    long long Lines() const { return lines_; }

private:
    bool holds_ = true;
    long long lines_ = 0;
    char last_ = '\n'; // before the first byte: as at the start of a line
};

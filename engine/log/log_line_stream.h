// SPDX-License-Identifier: GPL-3.0-or-later
// The log's reading rules, in the one place they are written: how the bytes of a
// result log become its lines. The file is taken piece by piece, so that a log of
// any size is read in bounded memory; where the pieces come from and where the
// lines go is left to the caller (log_reading.h for readers, log_rewrite.h for
// the append's rewrite).
#pragma once

#include <cstddef>
#include <string_view>

// The text ends at the first NUL; a line runs to the next CR or LF or to the end
// of the text; after it one CR, then one LF, are passed over. So CR LF, a lone CR
// and a lone LF each end one line; LF CR and CR CR end a line and then an empty
// one; a last line needs no break, and a break at the very end adds no empty
// line. The stream hands on each line's bytes as they come, perhaps in several
// parts, and then marks the line's end.
class LogLineStream {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        // More bytes of the current line.
        virtual void Text(std::string_view bytes) = 0;
        virtual void LineEnd() = 0;
    };

    // Takes the next piece of the file. Returns how many of its bytes are text:
    // all of them, or fewer when a NUL ends the text inside the piece; once the
    // text has ended, no later byte is text.
    std::size_t Feed(std::string_view piece, Sink& sink);
    // Ends a last line that has no break.
    void Finish(Sink& sink);
    bool TextEnded() const { return textEnded_; }

private:
    bool afterCr_ = false;
    bool inLine_ = false;
    bool textEnded_ = false;
};

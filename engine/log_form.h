// SPDX-License-Identifier: GPL-3.0-or-later
// The log's form: the reading rules that turn its bytes into lines, in the one
// place they are written, and the test for a log already in the form the program
// writes. Both take the file piece by piece, so that a log of any size is read
// in bounded memory. Also what readers and the append agree on: how long to
// wait for the lock, the size of a piece, the name of a rewrite's copy. Where
// the bytes come from and where the lines go is left to the caller
// (log_reading.h for readers, log_rewrite.h for the append).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// How long a reader or an append waits for another copy to let go of the log. An
// append takes milliseconds, but a classroom of copies finishing at once over a
// network share queues up; only a lock held this long belongs to a copy that hangs.
constexpr std::chrono::milliseconds LogLockWait{60'000};

// The size of the pieces in which the log is read, checked and written.
constexpr std::size_t LogPieceSize = 1 << 20;

// The reading rules: the text ends at the first NUL; a line runs to the next CR
// or LF or to the end of the text; after it one CR, then one LF, are passed over.
// So CR LF, a lone CR and a lone LF each end one line; LF CR and CR CR end a line
// and then an empty one; a last line needs no break, and a break at the very end
// adds no empty line. The stream hands on each line's bytes as they come, perhaps
// in several parts, and then marks the line's end.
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

private:
    bool holds_ = true;
    char last_ = '\n'; // before the first byte: as at the start of a line
};

// The name, beside the log named `logName`, of a complete copy of its new
// contents that a rewrite in place keeps while it runs. Where one is found under
// the lock, that rewrite was cut short, and the copy, not the log, holds the
// lines. The name carries the log's file number (st_ino, the same on every
// machine that shares the file), so that a copy is never taken for a log that
// has since been replaced.
std::string RewriteCopyName(std::string_view logName, unsigned long long fileNumber);

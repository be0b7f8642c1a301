// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/log_line_stream.h"

std::size_t LogLineStream::Feed(std::string_view piece, Sink& sink) {
    if (textEnded_)
        return 0;
    std::size_t run = 0; // start of the bytes of a line not yet handed on
    for (std::size_t i = 0; i != piece.size(); ++i) {
        const char c = piece[i];
        if (c != '\r' && c != '\n' && c != '\0') {
            afterCr_ = false;
            inLine_ = true;
            continue;
        }
        if (i != run)
            sink.Text(piece.substr(run, i - run));
        run = i + 1;
        if (c == '\0') {
            textEnded_ = true;
            return i;
        }
        // The LF of a CR LF: the line ended at the CR.
        if (!(c == '\n' && afterCr_))
            sink.LineEnd();
        afterCr_ = c == '\r';
        inLine_ = false;
    }
    if (run != piece.size())
        sink.Text(piece.substr(run));
    return piece.size();
}

void LogLineStream::Finish(Sink& sink) {
    if (inLine_)
        sink.LineEnd();
    inLine_ = false;
}

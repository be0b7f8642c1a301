// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/log/new_contents.h"

void NewContents::Lines::Text(std::string_view text) {
    out.Put(text);
    bytes += text.size();
}

void NewContents::Lines::LineEnd() {
    out.Put(LogLineBreak);
    ++count;
    bytes += LogLineBreak.size();
}

NewContents::NewContents(std::string_view line, ByteSink& out)
    : line_(line), out_(out), lines_(out) {}

void NewContents::Feed(std::string_view piece) {
    if (!added_) {
        const std::size_t text = stream_.Feed(piece, lines_);
        if (!stream_.TextEnded())
            return;
        // The old text ended inside this piece: the added line goes in here, and the bytes from
        // text on follow it unchanged.
        AddLine();
        piece.remove_prefix(text);
    }
    out_.Put(piece);
}

void NewContents::Finish() {
    if (!added_)
        AddLine();
}

void NewContents::AddLine() {
    stream_.Finish(lines_);
    out_.Put(line_);
    out_.Put(LogLineBreak);
    // Only the bytes grow, not count: after 3 old lines count stays 3 and LineNumber() gives 4.
    lines_.bytes += line_.size() + LogLineBreak.size();
    added_ = true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What a rewrite makes of the log: its old bytes taken by the reading rules
// (log_line_stream.h), each line followed by CR LF, then the added line with its
// CR LF, then whatever followed a NUL, as it was. The old bytes come in pieces
// from wherever the caller reads them (the log, or the copy that holds them,
// rewrite_copy.h), and the new bytes go to a sink: the writer of a file
// (log_writer.h), a counter, or a check against what a file holds.
#pragma once

#include "engine/log/log_line_stream.h"

#include <string_view>

// Every line of a log in written form ends so; the reading rules take it as one
// break.
constexpr std::string_view LogLineBreak = "\r\n";

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Put(std::string_view bytes) = 0;
};

class NewContents {
public:
    // `line` is in the log's code page, without its break; it must outlive the
    // object, and so must `out`.
    NewContents(std::string_view line, ByteSink& out);
    // The next piece of the old bytes.
    void Feed(std::string_view piece);
    // After the last piece: adds the line if no NUL has brought it yet.
    void Finish();
    // Once the line is added: its number in the new contents, from 1.
    long long LineNumber() const { return lines_.count + 1; }
    // Once the line is added: the bytes of the new text, up to and with the
    // added line's break; any bytes after it follow a NUL.
    unsigned long long TextSize() const { return lines_.bytes; }

private:
    void AddLine();

    struct Lines : LogLineStream::Sink {
        explicit Lines(ByteSink& sink) : out(sink) {}
        void Text(std::string_view text) override;
        void LineEnd() override;
        ByteSink& out;
        long long count = 0;          // lines ended before the added one
        unsigned long long bytes = 0; // of the text put out
    };

    std::string_view line_;
    ByteSink& out_;
    Lines lines_;
    LogLineStream stream_;
    bool added_ = false;
};

// A sink that only counts: the size of the new contents.
class ByteCounter : public ByteSink {
public:
    void Put(std::string_view bytes) override { count_ += bytes.size(); }
    unsigned long long Count() const { return count_; }

private:
    unsigned long long count_ = 0;
};

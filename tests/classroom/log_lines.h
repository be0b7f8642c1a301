// SPDX-License-Identifier: GPL-3.0-or-later
// The log's lines as the program's own reading rules give them, for the rig's
// driver and judge, which look at the whole file at once.
#pragma once

#include "engine/log/log_line_stream.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct LogContents {
    std::vector<std::string> lines;
    // The bytes from the first NUL on, which the lines leave out.
    std::string_view bytesFromNul;
};

inline LogContents ReadLogContents(std::string_view bytes) {
    struct Collect : LogLineStream::Sink {
        std::vector<std::string> lines;
        std::string current;
        void Text(std::string_view part) override { current += part; }
        void LineEnd() override { lines.push_back(std::exchange(current, {})); }
    } sink;
    LogLineStream stream;
    const std::size_t text = stream.Feed(bytes, sink);
    stream.Finish(sink);
    return {std::move(sink.lines), bytes.substr(text)};
}

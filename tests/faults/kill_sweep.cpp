// SPDX-License-Identifier: GPL-3.0-or-later
// Kills an append at each of its system calls in turn (fault_injection.h's
// Kill: the n-th call, for every n until the append gets through), as kill -9
// or a power cut would, on a log in written form and on one whose lone LFs make
// the append rewrite it, with and without an attempt record beside it. Right
// after each kill, a reader sees the old lines, or those and the new line; the
// record never names a line the log doesn't hold, and only its last row may be
// cut short. The next append then leaves the old lines, the new line at most
// once, and its own; and a record whose every row is whole and names its line,
// the next one's row among them, nothing but the two files beside each other.
//
//     kill_sweep          every case; exit 1 on the first wrong one
#include "fault_injection.h"

#include "engine/log/attempt_record.h"
#include "engine/log/log_reading.h"
#include "engine/log/result_log.h"
#include "tests/support/attempt_rows.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string Line = "Иванов Пётр 8б -- 6";
const std::string LineCp1251 = "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0 8\xE1 -- 6";

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RecordPath() {
    return fs::path(ResultLogPath()).replace_filename(AttemptRecordName).string();
}

std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    ReadLogLines(ResultLogPath(), [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

struct Case {
    std::string name;
    std::string log;    // before the append
    std::string record; // before the append; empty for none
    std::vector<std::string> oldLines;
};

std::vector<Case> MakeCases() {
    std::string written, lonely;
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
        lines.push_back("student " + std::to_string(i) + " 8a -- " + std::to_string(i % 8));
        written += lines.back() + "\r\n";
        lonely += lines.back() + "\n";
    }
    // A record of the last old line, as an earlier append left it.
    AttemptRecord earlier;
    earlier.LineNumber = static_cast<std::int64_t>(lines.size());
    earlier.LineText = lines.back();
    earlier.Result = "7";
    const std::string record = std::string(AttemptRecordHeader()) + AttemptRecordRow(earlier);
    return {{"written form, no record yet", written, "", lines},
            {"written form, a record", written, record, lines},
            {"lone LFs, no record yet", lonely, "", lines},
            {"lone LFs, a record", lonely, record, lines}};
}

int failures = 0;
void Check(bool ok, const Case& c, long n, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "FAIL: %s, killed at call %ld: %s\n", c.name.c_str(), n, what);
    ++failures;
}

// The append in a child, killed at its n-th call. True when it was killed,
// false when it got through first.
bool AppendKilledAt(long n) {
    const pid_t child = ::fork();
    if (child == 0) {
        const ScopedFault kill(Fault::Kill, 0, {.nth = n});
        try {
            AppendLogLine(Line, "6");
        } catch (...) {
            std::_Exit(2);
        }
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "FAIL: the append at call %ld ended with status %d\n", n, status);
        ++failures;
    }
    return false;
}

// How many rows of the record name each text; false when a whole row names
// no line of the log as a reader sees it now.
bool RecordNamesLines(const AttemptRows& record, const std::vector<std::string>& lines) {
    return std::all_of(record.rows.begin(), record.rows.end(),
                       [&](const auto& row) { return RowNamesItsLine(row, lines); });
}

long RowsOf(const AttemptRows& record, const std::string& text) {
    return std::count_if(record.rows.begin(), record.rows.end(),
                         [&](const auto& row) { return row.at(1) == text; });
}

void Sweep(const Case& c) {
    std::vector<std::string> withLine = c.oldLines;
    withLine.push_back(LineCp1251);
    for (long n = 1;; ++n) {
        Write(ResultLogPath(), c.log);
        fs::remove(RecordPath());
        if (!c.record.empty())
            Write(RecordPath(), c.record);
        const bool killed = AppendKilledAt(n);

        const std::vector<std::string> lines = LogLines();
        const bool lineIn = lines == withLine;
        Check(lineIn || lines == c.oldLines, c, n,
              "a reader sees neither the old log nor it and the line");
        Check(killed || lineIn, c, n, "an append that got through lacks its line");
        const AttemptRows record = ParseAttemptRows(Read(RecordPath()));
        if (fs::exists(RecordPath()) && fs::file_size(RecordPath()) > 0) {
            Check(record.header, c, n, "the record lost its header");
            Check(RecordNamesLines(record, lines), c, n, "a record names a line the log lacks");
            Check(killed || (!record.tornTail && RowsOf(record, Line) == 1), c, n,
                  "an append that got through lacks its record");
        }

        AppendLogLine("next", "0");
        std::vector<std::string> after = lineIn ? withLine : c.oldLines;
        after.push_back("next");
        Check(LogLines() == after, c, n, "the next append didn't leave the lines and its own");
        const AttemptRows next = ParseAttemptRows(Read(RecordPath()));
        Check(next.header && !next.tornTail && RecordNamesLines(next, after), c, n,
              "after the next append a row of the record is torn or names no line");
        Check(RowsOf(next, "next") == 1 && RowsOf(next, Line) <= 1, c, n,
              "after the next append the new lines' rows are not once each");
        Check(c.record.empty() || RowsOf(next, c.oldLines.back()) == 1, c, n,
              "an earlier record was lost");
        long entries = 0;
        for ([[maybe_unused]] const auto& entry :
             fs::directory_iterator(fs::path(ResultLogPath()).parent_path()))
            ++entries;
        Check(entries == 2, c, n, "something besides the log and the record stayed");
        if (!killed) {
            std::printf("%s: %ld kill points\n", c.name.c_str(), n - 1);
            return;
        }
    }
}

} // namespace

int main() {
    char drive[] = "/tmp/fiztest-kills.XXXXXX";
    if (::mkdtemp(drive) == nullptr)
        return 2;
    ::setenv("FIZTEST_DRIVE_C", drive, 1);
    fs::create_directory(fs::path(ResultLogPath()).parent_path());
    for (const Case& c : MakeCases())
        Sweep(c);
    fs::remove_all(drive);
    std::printf("%d wrong\n", failures);
    return failures == 0 ? 0 : 1;
}

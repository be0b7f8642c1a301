// SPDX-License-Identifier: GPL-3.0-or-later
// Judges one row of the classroom rig: the final log as the server's disk holds
// it, the statistics that every copy of classroom_append left, and what else is
// left in the result directory. Prints the row of the table and exits 0 when the
// row shows what it must: nothing lost, torn, stale or left behind for the
// program's append; lines lost for the control, so that the rig is seen to fail.
// Beside the log, the attempt record of the program's rows: every line a copy
// wrote has exactly one row, naming it by its number in the log and its text,
// and no row is torn or names a line the log doesn't hold there.
//
//     classroom_judge ROW engine|control|handover RESULT_DIR SEED MACHINES COPIES APPENDS
//                    STATS_DIR
//
// SEED is the log the row started from ("-" for none): its lines must come first
// and unchanged, and whatever followed its NUL must still end the log. MACHINES
// is a comma-separated list of the machines' names.
#include "tests/classroom/log_lines.h"
#include "tests/support/attempt_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CopyStats {
    std::vector<double> appendMs;
    int errors = 0;
    int stale = 0;
    int held = 0; // appends that held their line on the machine while the share was away
    int unfinished = 0;
    std::vector<std::string> firstProblems;
};

void ReadStats(const fs::path& dir, CopyStats& total) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        // The hand-over's signals between the machines, and the outage's end,
        // are no copy's statistics.
        if (entry.path().filename().string().starts_with("signal.") ||
            entry.path().filename() == "link-up")
            continue;
        std::ifstream in(entry.path());
        bool done = false;
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("append "))
                total.appendMs.push_back(std::atof(line.c_str() + 7));
            else if (line == "done")
                done = true;
            else if (line.starts_with("held "))
                ++total.held;
            else {
                (line.starts_with("stale") ? total.stale : total.errors) += 1;
                if (total.firstProblems.size() < 5)
                    total.firstProblems.push_back(entry.path().filename().string() + ": " + line);
            }
        }
        total.unfinished += !done;
    }
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);)
        parts.push_back(part);
    return parts;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr,
                     "usage: classroom_judge ROW engine|control|handover RESULT_DIR SEED MACHINES "
                     "COPIES APPENDS STATS_DIR\n");
        return 2;
    }
    const std::string row = argv[1];
    const bool control = std::string(argv[2]) == "control";
    const fs::path resultDir = argv[3];
    const std::string seed = std::string(argv[4]) == "-" ? std::string() : ReadFile(argv[4]);
    const std::vector<std::string> machines = Split(argv[5], ',');
    const int copies = std::atoi(argv[6]);
    const int appends = std::atoi(argv[7]);

    const std::string bytes = ReadFile(resultDir / "res.txt");
    const LogContents log = ReadLogContents(bytes);
    const std::vector<std::string>& lines = log.lines;
    const LogContents seedLog = ReadLogContents(seed);
    const std::vector<std::string>& seedLines = seedLog.lines;
    const std::string_view seedTail = seedLog.bytesFromNul;

    // Every line the copies were to write, and how often the log holds it.
    std::map<std::string, int> expected;
    for (const std::string& m : machines)
        for (int c = 0; c < copies; ++c)
            for (int n = 0; n < appends; ++n) {
                char line[64];
                std::snprintf(line, sizeof line, "%s c%d %02d -- rig", m.c_str(), c, n);
                expected.emplace(line, 0);
            }
    bool seedKept = lines.size() >= seedLines.size() &&
                    std::equal(seedLines.begin(), seedLines.end(), lines.begin());
    int torn = 0;
    for (std::size_t i = seedKept ? seedLines.size() : 0; i < lines.size(); ++i) {
        const auto it = expected.find(lines[i]);
        if (it == expected.end())
            ++torn;
        else
            ++it->second;
    }
    int found = 0;
    int duplicated = 0;
    for (const auto& [line, count] : expected) {
        found += count > 0;
        duplicated += count > 1 ? count - 1 : 0;
    }
    const int lost = static_cast<int>(expected.size()) - found;
    const std::string_view tail = log.bytesFromNul;
    seedKept = seedKept && tail == seedTail;
    // A NUL the seed did not end with is a hole of zeros written into the log.
    const auto nulBytes = std::count(bytes.begin(), bytes.end(), '\0') -
                          std::count(seedTail.begin(), seedTail.end(), '\0');
    std::string rebuilt;
    for (const std::string& line : lines)
        rebuilt += line + "\r\n";
    const bool writtenForm = rebuilt + std::string(tail) == bytes;

    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(resultDir)) {
        const std::string name = entry.path().filename().string();
        // The state the appending account keeps of the log is no leftover.
        leftovers += name != "res.txt" && name != AttemptRecordName &&
                     !name.starts_with(VerifiedStatePrefix);
    }

    // The record: rows per line written, and rows that are torn or name a line
    // the log doesn't hold under that number (a stale view of the log).
    const AttemptRows record = ParseAttemptRows(ReadFile(resultDir / AttemptRecordName));
    std::map<std::string, int> rowsOf;
    int rowsWrong = record.tornTail ? 1 : 0;
    for (const auto& r : record.rows) {
        if (RowNamesItsLine(r, lines))
            ++rowsOf[r[1]];
        else
            ++rowsWrong;
    }
    int rowsFound = 0, rowsLost = 0, rowsDoubled = 0;
    for (const auto& [line, count] : expected) {
        if (count == 0)
            continue;
        const int rows = rowsOf.count(line) ? rowsOf[line] : 0;
        rowsFound += rows > 0;
        rowsLost += rows == 0;
        rowsDoubled += rows > 1 ? rows - 1 : 0;
    }
    const bool recordClean =
        control || (record.header && rowsLost == 0 && rowsWrong == 0 && rowsDoubled == 0);

    CopyStats stats;
    ReadStats(argv[8], stats);

    const bool clean = lost == 0 && torn == 0 && duplicated == 0 && nulBytes == 0 &&
                       stats.stale == 0 && stats.errors == 0 && stats.unfinished == 0 &&
                       leftovers == 0 && seedKept && writtenForm && !bytes.empty() && recordClean;
    const bool ok = control ? lost > 0 : clean;
    std::string verdict =
        control ? (ok ? "lost lines, as it must" : "FAIL: nothing lost") : (ok ? "ok" : "FAIL");
    if (!seedKept)
        verdict += ", earlier lines changed";
    if (!writtenForm)
        verdict += ", breaks not all CR LF";
    if (!control && !record.header)
        verdict += ", no attempt record";
    if (stats.unfinished != 0)
        verdict += ", " + std::to_string(stats.unfinished) + " copies ended early";
    if (stats.held != 0)
        verdict += ", " + std::to_string(stats.held) + " held and delivered";

    const std::string rowColumns =
        control ? "- | - | - | -"
                : std::to_string(rowsFound) + " | " + std::to_string(rowsLost) + " | " +
                      std::to_string(rowsWrong) + " | " + std::to_string(rowsDoubled);
    std::printf(
        "| %s | %zu | %d | %d | %d | %d | %ld | %d | %d | %d | %s | %.1f | %.1f | %.1f | %s |\n",
        row.c_str(), expected.size(), found, lost, torn, duplicated, static_cast<long>(nulBytes),
        stats.stale, stats.errors, leftovers, rowColumns.c_str(), Percentile(stats.appendMs, 0.5),
        Percentile(stats.appendMs, 0.99), Percentile(stats.appendMs, 1), verdict.c_str());
    for (const std::string& problem : stats.firstProblems)
        std::fprintf(stderr, "  %s: %s\n", row.c_str(), problem.c_str());
    return ok ? 0 : 1;
}

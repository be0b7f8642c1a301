// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the result log's reading and rewriting with any bytes in the file and any
// line to append. The input's first byte is the line's length, the line follows,
// the rest is the file. Checked on every input: the lines read equal the reading
// rules applied by the plain reference below, whether the file is fed in one
// piece or in two split at a point the input picks; the check for the written
// form agrees with the reference's rewrite leaving the bytes unchanged; an
// accepted append leaves exactly
// the old lines, each ending in CR LF, the new line in Windows-1251 and whatever
// followed a NUL; a refused one leaves the file byte for byte as it was and is
// refused for a reason the reference sees too; no temporary file stays behind.
// Beside the log, an accepted line has one row in the attempt record, which
// names it by its number and gives its text back through the record's quoting
// and formula guard; a refused one has none.
#include "cp1251_reference.h"

#include "engine/log/attempt_record.h"
#include "engine/log/log_line_stream.h"
#include "engine/log/log_place.h"
#include "engine/log/log_reading.h"
#include "engine/log/result_log.h"
#include "engine/log/written_form_check.h"
#include "platform/sysutils/e_convert_error.h"
#include "tests/support/attempt_rows.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Directory;
std::string LogPath;

[[noreturn]] void Mismatch(const char* what) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
}

// The reading rules, byte by byte: the text ends at the first NUL; a line runs to
// the next CR, LF or the end; after it one CR, then one LF, are skipped.
std::vector<std::string> ReferenceLines(const std::string& bytes) {
    std::size_t end = 0;
    while (end < bytes.size() && bytes[end] != '\0')
        ++end;
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < end) {
        const std::size_t start = i;
        while (i < end && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        lines.push_back(bytes.substr(start, i - start));
        if (i < end && bytes[i] == '\r')
            ++i;
        if (i < end && bytes[i] == '\n')
            ++i;
    }
    return lines;
}

// The lines as the stream gives them with the bytes fed in two pieces.
std::vector<std::string> StreamedLines(const std::string& bytes, std::size_t split) {
    struct Collect : LogLineStream::Sink {
        std::vector<std::string> lines;
        std::string line;
        void Text(std::string_view part) override { line += part; }
        void LineEnd() override {
            lines.push_back(line);
            line.clear();
        }
    } collect;
    LogLineStream stream;
    stream.Feed(std::string_view(bytes).substr(0, split), collect);
    stream.Feed(std::string_view(bytes).substr(split), collect);
    stream.Finish(collect);
    return collect.lines;
}

std::string ReadBack() {
    std::ifstream in(LogPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteLog(const std::string& bytes) {
    std::ofstream out(LogPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Mismatch("could not write the test log");
}

int EntriesInDirectory() {
    DIR* dir = ::opendir(Directory.c_str());
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        count += name != "." && name != ".." && !name.starts_with(VerifiedStatePrefix);
    }
    ::closedir(dir);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A file system in memory where there is one: every input is one rewrite.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string drive = std::string(base) + "/fiztest-fuzz-log.XXXXXX";
    if (::mkdtemp(drive.data()) == nullptr)
        Mismatch("no scratch directory");
    ::setenv("FIZTEST_DRIVE_C", drive.c_str(), 1);
    Directory = std::filesystem::path(ResultLogPath()).parent_path();
    LogPath = ResultLogPath();
    ::mkdir(Directory.c_str(), 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineLength = input.empty() ? 0 : static_cast<std::uint8_t>(input[0]);
    const std::string rest = input.empty() ? std::string() : input.substr(1);
    const std::string line = rest.substr(0, lineLength);
    const std::string old = rest.substr(line.size());

    const std::vector<std::string> lines = ReferenceLines(old);
    const std::size_t split = old.empty() ? 0 : lineLength % (old.size() + 1);
    if (StreamedLines(old, split) != lines)
        Mismatch("the streamed reading rules differ from the reference");
    std::string written;
    for (const std::string& l : lines)
        written += l + "\r\n";
    WrittenFormCheck form;
    form.Feed(std::string_view(old).substr(0, split));
    form.Feed(std::string_view(old).substr(split));
    if (form.Holds() != (written == old))
        Mismatch("the written-form check differs from the reference");

    WriteLog(old);
    const std::string recordPath = Directory + "/" + std::string(AttemptRecordName);
    ::unlink(recordPath.c_str());
    std::vector<std::string> read;
    ReadLogLines(LogPath, [&read](std::string_view l) { read.emplace_back(l); });
    if (read != lines)
        Mismatch("ReadLogLines differs from the reading rules");
    bool refused = false;
    try {
        AppendLogLine(line);
    } catch (const EConvertError&) {
        refused = true;
    }
    const std::string now = ReadBack();
    if (EntriesInDirectory() != (refused ? 1 : 2))
        Mismatch("something besides res.txt and its record is left in the log's directory");

    const std::optional<std::string> encoded = ReferenceCp1251(line);
    const bool breaks = line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
    if (refused) {
        if (now != old)
            Mismatch("a refused line changed the file");
        if (encoded && !breaks)
            Mismatch("a line that Windows-1251 holds was refused");
        return 0;
    }
    if (!encoded || breaks)
        Mismatch("a line with a break or a character outside Windows-1251 was accepted");
    std::string want;
    for (const std::string& l : lines)
        want += l + "\r\n";
    want += *encoded + "\r\n";
    const std::size_t nul = old.find('\0');
    if (nul != std::string::npos)
        want += old.substr(nul);
    if (now != want)
        Mismatch("the rewritten log is not the old lines plus the new one");

    std::ifstream in(recordPath, std::ios::binary);
    std::stringstream record;
    record << in.rdbuf();
    const AttemptRows rows = ParseAttemptRows(record.str());
    if (!rows.header || rows.tornTail || rows.rows.size() != 1)
        Mismatch("the record is not its header and one whole row");
    // The text comes back as it was, but for the guard before a formula's sign.
    const bool guarded =
        !line.empty() && std::string_view("=+-@\t").find(line[0]) != std::string::npos;
    const std::vector<std::string>& row = rows.rows.front();
    if (row.size() != 25 || row[0] != std::to_string(lines.size() + 1) ||
        row[1] != (guarded ? "'" : "") + line)
        Mismatch("the record's row doesn't give the new line's number and text back");
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The two halves of the kill test of the Windows append (kill_appends.sh).
//
//     kill_appends.exe append DRIVE TAG
//         appends "<TAG> <n>" for n = 0, 1, ... to DRIVE\result\res.txt through
//         the engine, as tests ending one after another, until it is killed.
//     kill_appends.exe kill-in-rewrite DRIVE TAG MICROSECONDS
//         starts "append DRIVE TAG" and, MICROSECONDS after the first file of
//         a rewrite (its temporary file or copy) appears beside the log,
//         ends it with TerminateProcess; a kill at a spread of such delays
//         lands in each step of the rewrite, which lasts a few milliseconds.
//     kill_appends.exe check DRIVE TAG SEEN
//         after the kill: the log as the teacher's reader sees it must hold the
//         lines of SEEN (those the last check saw) first and unchanged, then
//         "<TAG> 0" to "<TAG> <m-1>" for some m, each once, and nothing else. The
//         next append ("<TAG> checked") must get in, leave exactly those lines
//         and its own, the text in the written form (a NUL's tail may follow),
//         nothing beside the log but the attempt record and the verified state,
//         and a record whose rows are whole, each naming its line of the log,
//         no line twice, the new line's row among them. SEEN is then rewritten
//         with the lines now in the log. Prints "<m> <left>" (left 1 when a
//         rewrite's file was beside the log after the kill, else 0) and exits 0, or
//         prints what is wrong and exits 1.
#include "engine/log/log_place.h"
#include "engine/log/log_reading.h"
#include "engine/log/result_log.h"
#include "engine/log/written_form_check.h"
#include "platform/win32/wide_text.h"
#include "tests/support/attempt_rows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <windows.h>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    ReadLogLines(ResultLogPath(), [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "kill_appends check: %s\n", what.c_str());
    return 1;
}

int Append(const std::string& tag) {
    for (long n = 0;; ++n) {
        EnsureResultLog();
        if (AppendLogLine(tag + " " + std::to_string(n)) != LineKept::InLog)
            return Fail("line " + std::to_string(n) + " held");
    }
}

// Anything beside the log other than the record and the verified state is what
// an append left behind.
bool LeftBeside(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != LogFileName && name != AttemptRecordName &&
            !name.starts_with(VerifiedStatePrefix))
            return true;
    }
    return false;
}

// Ends the append with TerminateProcess `delay` after the rewrite's first file
// appears, or once its first line is in when it makes none.
int KillInRewrite(const fs::path& drive, const std::wstring& tag, std::chrono::microseconds delay) {
    wchar_t self[MAX_PATH];
    if (::GetModuleFileNameW(nullptr, self, MAX_PATH) == 0)
        return Fail("no path of the program");
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" append \"" + drive.wstring() + L"\" " + tag;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &child))
        return Fail("the append did not start");
    const fs::path dir = drive / LogDirectoryName;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!LeftBeside(dir) && std::chrono::steady_clock::now() < give_up &&
           ::WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT) {
    }
    const auto kill_at = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < kill_at) {
    }
    const bool running = ::TerminateProcess(child.hProcess, 9);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    return running ? 0 : Fail("the append ended before the kill");
}

int Check(const fs::path& drive, const std::string& tag, const fs::path& seenPath) {
    const fs::path dir = drive / LogDirectoryName;
    const bool copyLeft = LeftBeside(dir);
    std::vector<std::string> seen;
    {
        std::ifstream in(seenPath, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            seen.push_back(line);
    }
    std::vector<std::string> lines = LogLines();
    if (lines.size() < seen.size() || !std::equal(seen.begin(), seen.end(), lines.begin()))
        return Fail("the earlier lines are not the log's first lines, unchanged");
    std::size_t m = 0;
    for (std::size_t i = seen.size(); i < lines.size(); ++i, ++m)
        if (lines[i] != tag + " " + std::to_string(m))
            return Fail("line " + std::to_string(i + 1) + " is \"" + lines[i] + "\", not \"" + tag +
                        " " + std::to_string(m) + "\"");

    const std::string checked = tag + " checked";
    if (AppendLogLine(checked) != LineKept::InLog)
        return Fail("the next append held its line");
    lines.push_back(checked);
    if (LogLines() != lines)
        return Fail("the next append left other lines than the earlier ones and its own");
    WrittenFormCheck form;
    form.Feed(ReadBytes(dir / LogFileName));
    if (!form.TextHolds())
        return Fail("the log's text is not in the written form");
    if (LeftBeside(dir))
        return Fail("the next append left a file beside the log");

    const AttemptRows record = ParseAttemptRows(ReadBytes(dir / AttemptRecordName));
    if (!record.header || record.tornTail)
        return Fail("the attempt record lacks its header or ends in a torn row");
    std::set<std::string> named;
    for (const auto& row : record.rows) {
        if (!RowNamesItsLine(row, lines))
            return Fail("a row of the attempt record doesn't name its line: " + row[0]);
        if (!named.insert(row[0]).second)
            return Fail("two rows of the attempt record name line " + row[0]);
    }
    if (!named.contains(std::to_string(lines.size())))
        return Fail("the next append's line has no row in the attempt record");

    std::ofstream out(seenPath, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines)
        out << line << '\n';
    std::printf("%zu %d\n", m, copyLeft ? 1 : 0);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::string mode = argc > 1 ? WideToUtf8(argv[1]) : "";
    if (!((mode == "append" && argc == 4) || (mode == "kill-in-rewrite" && argc == 5) ||
          (mode == "check" && argc == 5))) {
        std::fprintf(stderr, "usage: kill_appends append DRIVE TAG | kill-in-rewrite DRIVE TAG "
                             "MICROSECONDS | check DRIVE TAG SEEN\n");
        return 2;
    }
    ::_wputenv_s(L"FIZTEST_DRIVE_C", argv[2]);
    const std::string tag = WideToUtf8(argv[3]);
    try {
        if (mode == "append")
            return Append(tag);
        if (mode == "kill-in-rewrite")
            return KillInRewrite(fs::path(argv[2]), argv[3],
                                 std::chrono::microseconds(std::stol(WideToUtf8(argv[4]))));
        return Check(fs::path(argv[2]), tag, fs::path(argv[4]));
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the Windows program's append for the mixed classroom: COUNT lines
// "<TAG> <n>" added one by one, as many tests ending in turn, to
// DRIVE\result\res.txt through the Windows back end (EnsureLogFile, then
// AppendLogFileLine). Exits 1 at the first failure.
//
//     append_lines.exe DRIVE TAG COUNT
#include "platform/win32/log_file.h"
#include "platform/win32/wide_text.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: append_lines DRIVE TAG COUNT\n");
        return 2;
    }
    const std::wstring drive = argv[1];
    const LogFilePaths paths{drive + L"\\result", drive + L"\\result\\res.txt",
                             WideToUtf8(drive + L"\\result\\res.txt")};
    const std::string tag = WideToUtf8(argv[2]);
    const int count = std::stoi(argv[3]);
    try {
        for (int n = 0; n < count; ++n) {
            EnsureLogFile(paths);
            AppendLogFileLine(paths, tag + " " + std::to_string(n),
                              std::chrono::steady_clock::now() + std::chrono::seconds(60));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "append_lines %s: %s\n", tag.c_str(), error.what());
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the Windows program's append for the mixed classroom: COUNT lines
// "<TAG> <n>" added one by one, as many tests ending in turn, to
// DRIVE\result\res.txt through the engine (EnsureResultLog, then
// AppendLogLine). Exits 1 at the first failure, or at a line the log didn't
// take (held on this machine).
//
//     append_lines.exe DRIVE TAG COUNT
#include "engine/log/result_log.h"
#include "platform/win32/wide_text.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: append_lines DRIVE TAG COUNT\n");
        return 2;
    }
    ::_wputenv_s(L"FIZTEST_DRIVE_C", argv[1]);
    const std::string tag = WideToUtf8(argv[2]);
    const int count = std::stoi(argv[3]);
    try {
        for (int n = 0; n < count; ++n) {
            EnsureResultLog();
            if (AppendLogLine(tag + " " + std::to_string(n)) != LineKept::InLog) {
                std::fprintf(stderr, "append_lines %s: line %d held\n", tag.c_str(), n);
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "append_lines %s: %s\n", tag.c_str(), error.what());
        return 1;
    }
    return 0;
}

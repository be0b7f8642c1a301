// SPDX-License-Identifier: GPL-3.0-or-later
// fiztest-results.exe: the teacher's command line on Windows, from the same
// results code as on Linux: --csv and --journal write the logs named (UTF-8
// CSV for Excel) to standard output, --help and --version. The window needs Qt,
// which isn't built for Windows: without an option, the program says so.
#include "results/command_line.h"

#include "platform/win32/wide_text.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>

int wmain(int argc, wchar_t** argv) {
    // The CSV's bytes as written: no CR put before each LF by the C library.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(WideToUtf8(argv[i]));
    const CommandLine line = ParseCommandLine(arguments);
    if (const std::optional<int> code =
            RunWithoutWindow(line, FIZTEST_VERSION, /*toolkitFollows=*/false, stdout, stderr))
        return *code;
    std::fputs("fiztest-results: this build has no window; --csv and --journal write the logs\n",
               stderr);
    return 1;
}

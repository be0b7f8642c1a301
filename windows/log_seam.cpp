// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/log_seam.h"

#include "engine/state.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/e_convert_error.h"
#include "platform/win32/log_file.h"

#include <chrono>
#include <string>

namespace {

// As long as the Linux program waits for another copy's lock.
constexpr std::chrono::milliseconds LockWaitLimit{60'000};

void AppendLogLine(std::string_view utf8Line) {
    // The length 3 is given because the literal would otherwise end at its NUL. Searching bytes
    // before the conversion is sound, as UTF-8 never uses these values inside a longer character.
    if (utf8Line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw EConvertError("A line of the result log cannot hold a line break or a NUL character");
    const std::string line = Utf8ToCp1251(utf8Line);
    // The limit is passed as a point in time on the steady clock, so a change of the system time
    // doesn't alter the wait.
    AppendLogFileLine(ResultLogFilePaths(), line, std::chrono::steady_clock::now() + LockWaitLimit);
}

std::string IdentityLine(std::string_view outcome) {
    std::string line = TestState.SecondName;
    line += ' ';
    line += TestState.Name;
    line += ' ';
    line += TestState.Klass;
    line += " -- ";
    line += outcome;
    return line;
}

} // namespace

void EnsureResultLog() {
    EnsureLogFile(ResultLogFilePaths());
}

void RecordResult(std::string_view countText) {
    AppendLogLine(IdentityLine(countText));
}

void RecordTestFail() {
    // Step 7 still records a failure; from 8 on, nothing is written.
    if (TestState.Step >= 8)
        return;
    AppendLogLine(IdentityLine("test fail"));
}

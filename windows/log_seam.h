// SPDX-License-Identifier: GPL-3.0-or-later
// The window's calls into the result log, with the names and contracts of the
// engine's (engine/log/result_log.h), which doesn't build for Windows yet: its
// append calls POSIX. Here the lines are built from TestState and appended by
// the Windows back end (platform/win32/log_file.h). Once the engine's log runs
// on Windows, this unit goes and the window includes the engine's header.
#pragma once

#include <string_view>

// Makes sure "C:\result\res.txt" exists: EFCreateError when it can't be made.
void EnsureResultLog();

// Appends "<SecondName> <Name> <Klass> -- <countText>" in Windows-1251.
void RecordResult(std::string_view countText);

// Appends "<SecondName> <Name> <Klass> -- test fail" unless Step is 8 or more.
void RecordTestFail();

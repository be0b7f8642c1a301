// SPDX-License-Identifier: GPL-3.0-or-later
// The program's immediate end. What must be saved or shown before it, and when
// to call it, are left to the caller.
#pragma once

// Ends the process at once with the exit code (0 unless the start-up failed):
// stdio is flushed and the at_quick_exit handlers run (the end of a desktop
// session has one, to end the process as its cause asks), but no atexit
// handler, static destructor or toolkit teardown runs.
[[noreturn]] void Halt(int exitCode = 0);

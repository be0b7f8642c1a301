// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows back ends speak errno to the engine, whose rules are written in
// it (ENOENT is a missing log, EACCES a read or write refused for another's
// lock, EWOULDBLOCK a lock kept by another): a Windows error (GetLastError)
// becomes the errno value of the same meaning. The Windows error itself is kept
// for the text, so that SysErrorMessage words the failure as Windows did
// (FormatMessage). Which call failed, and what that means, is left to the caller.
#pragma once

// Sets errno to the value for `windowsError`, remembers the pair for the text on
// this thread, and returns the value.
int ErrnoFromWindowsError(unsigned long windowsError);

// ErrnoFromWindowsError(GetLastError()).
int ErrnoFromLastError();

// The Windows error behind `errnoValue`: the one this thread last turned into
// it, else the one that stands for it; ERROR_SUCCESS (0) for a value Windows
// has no error of its own for (EMLINK, say).
unsigned long WindowsErrorForErrno(int errnoValue);

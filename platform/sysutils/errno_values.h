// SPDX-License-Identifier: GPL-3.0-or-later
// The errno values the engine's rules name, on both systems. Windows' C library
// lacks some of Linux's, and gives EWOULDBLOCK a value of its own; here they are
// as the rules expect them, and the Win32 back ends make them from Windows'
// errors (platform/win32/system_error.cpp). Which value means what to the
// program is left to the callers.
#pragma once

#include <cerrno>

#ifdef _WIN32
// One value for a try that would have to wait, as on Linux.
#undef EWOULDBLOCK
#define EWOULDBLOCK EAGAIN
// Above every value of Windows' C library.
#define EDQUOT 201
#define EHOSTDOWN 202
#define ESTALE 203
#define EREMOTEIO 204
#define ENOMEDIUM 205
#endif

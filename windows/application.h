// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows program needs of an application object: its title, its
// message box, the default error report and the start-up error report. The
// window and its handlers are left to main_form.h.
#pragma once

#include <exception>
#include <string>

#include <windows.h>

// The executable's file name without its folder, cut at its first ".", the
// first character unchanged and every later one in lower case: "Fiztest".
std::wstring ApplicationTitle();

// A modal message box owned by `owner`, the focus handed back when it closes.
int ShowMessageBox(HWND owner, const std::string& text, const std::wstring& caption, UINT flags);

// The default error report: the error's text, with "." added after a last
// character above ".", the application title as caption, OK and the stop icon.
void ShowException(HWND owner, const std::exception& error);

// Runs `handler`, an error that escapes it going to the default error report.
template <typename Handler> void Guarded(HWND owner, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(owner, error);
    }
}

// The start-up error report: a stop box titled "Application Error" naming the
// error; the process ends with exit code 1.
[[noreturn]] void StartupError(const std::string& text);

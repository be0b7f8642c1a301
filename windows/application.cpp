// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/application.h"

#include "platform/win32/wide_text.h"

// Supplies the title, message boxes and error reports: ShowException ends the text with a full
// stop and goes through ShowMessageBox, whereas StartupError calls the system's box directly and
// then ends the process.
std::wstring ApplicationTitle() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
    path.resize(length);
    std::wstring title = path.substr(path.find_last_of(L"\\/") + 1);
    title = title.substr(0, title.find(L'.'));
    if (title.size() > 1)
        ::CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
    return title;
}

int ShowMessageBox(HWND owner, const std::string& text, const std::wstring& caption, UINT flags) {
    const HWND focused = ::GetFocus();
    const int answer = ::MessageBoxW(owner, Utf8ToWide(text).c_str(), caption.c_str(), flags);
    // The focused control may have been destroyed while the box was open, so its handle is tested
    // again.
    if (focused != nullptr && ::IsWindow(focused))
        ::SetFocus(focused);
    return answer;
}

void ShowException(HWND owner, const std::exception& error) {
    std::string text = error.what();
    // Unsigned, so that a UTF-8 byte above 0x7F counts as above "."; a text ending in "!" or ")"
    // stays as it is.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    ShowMessageBox(owner, text, ApplicationTitle(), MB_OK | MB_ICONSTOP);
}

void StartupError(const std::string& text) {
    ::MessageBoxW(nullptr, Utf8ToWide(text).c_str(), L"Application Error", MB_OK | MB_ICONSTOP);
    ::ExitProcess(1);
}

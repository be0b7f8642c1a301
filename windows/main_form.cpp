// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/main_form.h"

#include "engine/log/result_log.h"
#include "engine/state.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/sysutils/halt.h"
#include "platform/win32/wide_text.h"
#include "windows/application.h"
#include "windows/controls.h"

#include <stdexcept>

namespace {

constexpr const wchar_t* FormClass = L"TMain_Form";
constexpr DWORD FormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
constexpr int FirstControlId = 100; // clear of IDOK and IDCANCEL

int CommandId(ControlId id) {
    return FirstControlId + id;
}

const wchar_t* ClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::Panel:
        return L"TPanel";
    case ControlKind::Image:
        return L"TImage";
    case ControlKind::Edit:
        return L"EDIT";
    case ControlKind::RadioButton:
    case ControlKind::BitBtn:
        return L"BUTTON";
    case ControlKind::Label:
    case ControlKind::StaticText:
        return L"STATIC";
    }
    return L"STATIC";
}

DWORD StyleOf(ControlId id, ControlKind kind) {
    const DWORD common = WS_CHILD | WS_CLIPSIBLINGS;
    switch (kind) {
    case ControlKind::Panel:
        return common | WS_CLIPCHILDREN;
    case ControlKind::Image:
        return common;
    case ControlKind::Edit:
        return common | WS_TABSTOP | ES_AUTOHSCROLL;
    case ControlKind::RadioButton:
        // One group per panel, the OK button in it, so that the arrows go round
        // the options and the button.
        return common | BS_AUTORADIOBUTTON | (id == RadioButton1 ? WS_GROUP : 0);
    case ControlKind::BitBtn:
        return common | WS_TABSTOP | BS_DEFPUSHBUTTON;
    case ControlKind::Label:
        return common | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
    case ControlKind::StaticText:
        return common | SS_CENTER | SS_NOPREFIX;
    }
    return common;
}

HFONT CreateFontFor(const FontDescription& font, UINT dpi) {
    return ::CreateFontW(-MulDiv(font.height, static_cast<int>(dpi), 96), 0, 0, 0,
                         font.bold ? FW_BOLD : FW_NORMAL, font.italic, FALSE, FALSE, font.charset,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                         font.face);
}

// A label's size: its text, one line, in its font.
SIZE TextSize(HWND label, HFONT font) {
    const int length = ::GetWindowTextLengthW(label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(label, text.data(), length + 1);
    const HDC dc = ::GetDC(label);
    const HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), length, &size);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    size.cy = metrics.tmHeight;
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    return size;
}

} // namespace

TMain_Form::TMain_Form(HINSTANCE instance) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = Proc;
    form.hInstance = instance;
    form.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = FormClass;
    ::RegisterClassExW(&form);
    RegisterControlClasses(instance);

    window_ =
        ::CreateWindowExW(FormExStyle, FormClass, FormCaption, FormStyle, FormLeft, FormTop,
                          FormClientWidth, FormClientHeight, nullptr, nullptr, instance, this);
    if (window_ == nullptr)
        throw std::runtime_error("The window could not be created");
    picture_ = LoadTask1Picture();
    CreateControls(instance);
    PlaceWindow(::GetDpiForWindow(window_));
}

void TMain_Form::CreateControls(HINSTANCE instance) {
    for (int id = 0; id < ControlCount; ++id) {
        const ControlDescription& d = FormDescription[static_cast<std::size_t>(id)];
        Control& c = controls_[static_cast<std::size_t>(id)];
        c = {nullptr, nullptr, d.left, d.top, d.width, d.height, d.visible};
        const HWND parent = d.parent == NoParent ? window_ : Item(static_cast<ControlId>(d.parent));
        const DWORD exStyle = d.kind == ControlKind::Panel ? WS_EX_CONTROLPARENT : 0;
        c.window = ::CreateWindowExW(
            exStyle, ClassOf(d.kind), Utf8ToWide(d.text).c_str(),
            StyleOf(static_cast<ControlId>(id), d.kind) | (d.visible ? WS_VISIBLE : 0), 0, 0, 0, 0,
            parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(CommandId(static_cast<ControlId>(id)))),
            instance, nullptr);
        if (c.window == nullptr)
            throw std::runtime_error("A control of the window could not be created");
        if (d.maxLength != 0) {
            ::SendMessageW(c.window, EM_SETLIMITTEXT, static_cast<WPARAM>(d.maxLength), 0);
            ::SendMessageW(c.window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
            KeepToLogCharacters(c.window);
        }
        if (d.kind == ControlKind::Panel)
            SetPanelBevels(c.window, id == About_Panel);
        Annotate(c.window, d.accessibleName, d.accessibleDescription);
    }
    SetImagePicture(Item(BigImage), picture_.get());
    controls_[BigImage].width = picture_->Width();
    controls_[BigImage].height = picture_->Height();
}

// The window's size for the DPI, made smaller (never below 96) until the window
// with its frame fits the work area; its corner at 257, 117, moved left and up
// as far as it takes where the window doesn't fit there. The frame is the
// monitor's, whatever the scale of the content.
void TMain_Form::PlaceWindow(UINT dpi) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    RECT frame{0, 0, 0, 0};
    ::AdjustWindowRectExForDpi(&frame, FormStyle, FALSE, FormExStyle, dpi);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    for (dpi_ = dpi; dpi_ > 96; --dpi_) {
        if (Scaled(FormClientWidth) + frameWidth <= work.right - work.left &&
            Scaled(FormClientHeight) + frameHeight <= work.bottom - work.top)
            break;
    }
    const int width = Scaled(FormClientWidth) + frameWidth;
    const int height = Scaled(FormClientHeight) + frameHeight;
    const int left = std::max<int>(work.left, std::min<int>(FormLeft, work.right - width));
    const int top = std::max<int>(work.top, std::min<int>(FormTop, work.bottom - height));
    ::SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the system's frame differs from the one asked for, the client area
    // still gets its size.
    RECT client{};
    ::GetClientRect(window_, &client);
    const int dx = Scaled(FormClientWidth) - client.right;
    const int dy = Scaled(FormClientHeight) - client.bottom;
    if (dx != 0 || dy != 0)
        ::SetWindowPos(window_, nullptr, 0, 0, width + dx, height + dy,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    Layout();
}

// Every control at its place for the DPI. The panels: a visible bottom-aligned
// one along the bottom edge, a visible client-aligned one in the space left.
void TMain_Form::Layout() {
    const int clientWidth = Scaled(FormClientWidth);
    int clientHeight = Scaled(FormClientHeight);
    if (glyph_ != nullptr)
        ::DestroyIcon(glyph_);
    glyph_ = CreateOkGlyph(Scaled(18));
    for (const ControlId bottom : {Panel2}) {
        if (!controls_[bottom].visible)
            continue;
        const int height = Scaled(controls_[bottom].height);
        ::MoveWindow(Item(bottom), 0, clientHeight - height, clientWidth, height, TRUE);
        clientHeight -= height;
    }
    for (int id = 0; id < ControlCount; ++id) {
        const ControlDescription& d = FormDescription[static_cast<std::size_t>(id)];
        Control& c = controls_[static_cast<std::size_t>(id)];
        const HFONT font = CreateFontFor(d.font, dpi_);
        ::SendMessageW(c.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (c.font != nullptr)
            ::DeleteObject(c.font);
        c.font = font;
        if (d.align == Align::Client && c.visible)
            ::MoveWindow(c.window, 0, 0, clientWidth, clientHeight, TRUE);
        if (d.align != Align::None)
            continue;
        SIZE size{Scaled(c.width), Scaled(c.height)};
        if (d.kind == ControlKind::Label)
            size = TextSize(c.window, font);
        ::MoveWindow(c.window, Scaled(c.left), Scaled(c.top), size.cx, size.cy, TRUE);
        if (d.kind == ControlKind::BitBtn)
            ::SendMessageW(c.window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(glyph_));
    }
}

void TMain_Form::SetText(ControlId id, const std::string& utf8) {
    ::SetWindowTextW(Item(id), Utf8ToWide(utf8).c_str());
    if (FormDescription[id].kind == ControlKind::Label) {
        const SIZE size = TextSize(Item(id), controls_[id].font);
        ::SetWindowPos(Item(id), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
}

std::string TMain_Form::Text(ControlId id) const {
    const int length = ::GetWindowTextLengthW(Item(id));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(Item(id), text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return WideToUtf8(text);
}

void TMain_Form::SetVisible(ControlId id, bool visible) {
    controls_[id].visible = visible;
    ::ShowWindow(Item(id), visible ? SW_SHOWNA : SW_HIDE);
}

bool TMain_Form::HandleDialogKeys(MSG& message) {
    // Enter with Shift, Ctrl or Alt held presses nothing.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0))
        return true;
    return ::IsDialogMessageW(window_, &message) != 0;
}

LRESULT CALLBACK TMain_Form::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<TMain_Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TMain_Form*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return form != nullptr ? form->Handle(message, wParam, lParam)
                           : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TMain_Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focused = ::GetFocus();
            if (focused != nullptr && ::IsChild(window_, focused))
                focus_ = focused;
            return 0;
        }
        // The first activation, once per run: the focus to the surname field,
        // then the test's reset, before the student can type.
        if (!activated_) {
            activated_ = true;
            ::SetFocus(Item(SecondName_Edit));
            Guarded(window_, [this] { FormActivate(); });
        } else if (focus_ != nullptr && ::IsWindow(focus_)) {
            ::SetFocus(focus_);
        }
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const bool press = HIWORD(wParam) == BN_CLICKED;
        if (id == IDOK || (press && id == CommandId(Start_BitBtn)) ||
            (press && id == CommandId(BitBtn1))) {
            // Enter presses the OK button of the screen shown.
            if (OnRegistrationScreen())
                Guarded(window_, [this] { Start_BitBtnClick(); });
            else
                Guarded(window_, [this] { BitBtn1Click(); });
        }
        return 0;
    }
    case WM_DPICHANGED:
        PlaceWindow(HIWORD(wParam));
        return 0;
    case WM_CLOSE:
        FormClose();
        return 0;
    case WM_ENDSESSION:
        // The student logs off or the machine shuts down mid-test: the session
        // won't wait for a message, so the test-fail line is tried once and
        // the program ends.
        if (wParam != FALSE)
            SessionEnd();
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

void TMain_Form::FormActivate() {
    ResetTest();
}

void TMain_Form::SessionEnd() {
    try {
        RecordTestFail();
    } catch (const std::exception&) {
        // Nobody is left to read a message.
    }
    Halt(0);
}

void TMain_Form::FormClose() {
    // A log that can't be read takes the line at no later close either: the error
    // is reported once and the close goes on. A failed write keeps the window
    // open for another try.
    try {
        RecordTestFail();
    } catch (const EFOpenError& error) {
        ShowException(window_, error);
    } catch (const std::exception& error) {
        ShowException(window_, error);
        return;
    }
    ::DestroyWindow(window_);
}

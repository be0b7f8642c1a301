// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/controls.h"

#include "platform/sysutils/codepage.h"
#include "platform/win32/wide_text.h"
#include "windows/task_pictures.h"

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

namespace {

// Draws panels and task pictures, filters what the edit fields accept, makes the check mark icon
// and attaches screen reader texts. Panels and images keep their state in window properties: a
// setter stores the value, the window procedure reads it at WM_PAINT and removes it at
// WM_NCDESTROY. RegisterControlClasses has to run before a window of either class is created. The
// edit filter is a subclass put on an existing control, and Annotate needs COM initialised on its
// thread.
constexpr const wchar_t* PanelClass = L"TPanel";
constexpr const wchar_t* ImageClass = L"TImage";
constexpr const wchar_t* LoweredProp = L"FiztestLowered";
constexpr const wchar_t* PictureProp = L"FiztestPicture";

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // The window handles every control's command.
        return ::SendMessageW(::GetAncestor(panel, GA_ROOT), message, wParam, lParam);
    // Static controls and buttons ask their parent for colours. The brush returned belongs to the
    // system and must not be deleted.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(panel, &paint);
        RECT box;
        ::GetClientRect(panel, &box);
        ::DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
        // The property is only a flag. The sunken edge goes one pixel inside the raised one, so a
        // panel 100 pixels wide has them at columns 0 and 99, then 1 and 98.
        if (::GetPropW(panel, LoweredProp) != nullptr) {
            ::InflateRect(&box, -1, -1);
            ::DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
        }
        ::EndPaint(panel, &paint);
        return 0;
    }
    // The edges follow the border, so a resize repaints the whole panel; otherwise the old edge
    // lines would stay inside a panel that has grown.
    case WM_SIZE:
        ::InvalidateRect(panel, nullptr, TRUE);
        break;
    case WM_NCDESTROY:
        ::RemovePropW(panel, LoweredProp);
        break;
    }
    return ::DefWindowProcW(panel, message, wParam, lParam);
}

LRESULT CALLBACK ImageProc(HWND image, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(image, &paint);
        const auto* picture = static_cast<const TaskPicture*>(::GetPropW(image, PictureProp));
        // Without a picture only the background is painted, but BeginPaint and EndPaint still run:
        // they validate the area, and without them WM_PAINT would keep coming.
        if (picture != nullptr) {
            RECT box;
            ::GetClientRect(image, &box);
            const HDC source = ::CreateCompatibleDC(dc);
            // A bitmap can be selected into only one device context at a time, so the old one goes
            // back before the context is deleted, which frees the picture's bitmap for the next
            // paint.
            const HGDIOBJ old = ::SelectObject(source, picture->Bitmap());
            if (box.right == picture->Width() && box.bottom == picture->Height()) {
                ::BitBlt(dc, 0, 0, box.right, box.bottom, source, 0, 0, SRCCOPY);
            } else {
                ::SetStretchBltMode(dc, HALFTONE);
                ::StretchBlt(dc, 0, 0, box.right, box.bottom, source, 0, 0, picture->Width(),
                             picture->Height(), SRCCOPY);
            }
            ::SelectObject(source, old);
            ::DeleteDC(source);
        }
        ::EndPaint(image, &paint);
        return 0;
    }
    if (message == WM_NCDESTROY)
        ::RemovePropW(image, PictureProp);
    return ::DefWindowProcW(image, message, wParam, lParam);
}

// Typed characters: those the log's code page lacks are refused. Pasted text:
// such characters, and line breaks, are dropped.
LRESULT CALLBACK FieldProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
    // Codes below 0x20 pass through, since Backspace (0x08) and the edit's Ctrl shortcuts arrive
    // as WM_CHAR too. A character above U+FFFF arrives as two surrogates, and each half is
    // refused.
    if (message == WM_CHAR && wParam >= 0x20 &&
        (IS_HIGH_SURROGATE(wParam) || IS_LOW_SURROGATE(wParam) ||
         !Cp1251CanHold(static_cast<char32_t>(wParam)))) {
        ::MessageBeep(MB_OK);
        return 0;
    }
    // The filtered text replaces the selection here, and the message must not go on to the edit,
    // which would then paste the unfiltered text as well.
    if (message == WM_PASTE) {
        if (!::OpenClipboard(edit))
            return 0;
        std::wstring kept;
        if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
                for (const wchar_t* c = text; *c != L'\0'; ++c) {
                    if (!IS_HIGH_SURROGATE(*c) && !IS_LOW_SURROGATE(*c) &&
                        Cp1251CanHold(static_cast<char32_t>(*c)))
                        kept.push_back(*c);
                }
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
        ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
        return 0;
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

void RegisterControlClasses(HINSTANCE instance) {
    WNDCLASSEXW panel{};
    panel.cbSize = sizeof panel;
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = instance;
    panel.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A class background given as a system colour is its index plus one, which keeps colour 0
    // distinct from no brush.
    panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    panel.lpszClassName = PanelClass;
    ::RegisterClassExW(&panel);

    // Copied from the panel's class, so instance, cursor and background are shared; a change to
    // those fields above applies to both classes.
    WNDCLASSEXW image = panel;
    image.lpfnWndProc = ImageProc;
    image.lpszClassName = ImageClass;
    ::RegisterClassExW(&image);
}

// The panel's own handle serves as a non-null mark; PanelProc tests only whether the property is
// null.
void SetPanelBevels(HWND panel, bool lowered) {
    ::SetPropW(panel, LoweredProp, lowered ? panel : nullptr);
}

// The property holds the bare pointer, which ImageProc follows at each paint, so the picture must
// outlive its use here. Pass nullptr before destroying it.
void SetImagePicture(HWND image, const TaskPicture* picture) {
    ::SetPropW(image, PictureProp, const_cast<TaskPicture*>(picture));
    ::InvalidateRect(image, nullptr, TRUE);
}

// The mark is laid out on an 18 by 18 grid and scaled: at size 36 the pen is 6 wide and the points
// are (4,18), (14,28) and (32,8). The caller owns the icon returned; nullptr means that a bitmap
// or the icon couldn't be made.
HICON CreateOkGlyph(int size) {
    void* bits = nullptr;
    const HBITMAP colour = CreateTopDownBitmap(size, size, &bits);
    if (colour == nullptr)
        return nullptr;
    const HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ oldBitmap = ::SelectObject(dc, colour);
    const HPEN pen = ::CreatePen(PS_SOLID, MulDiv(3, size, 18), RGB(0, 128, 0));
    const HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const POINT mark[3] = {{MulDiv(2, size, 18), MulDiv(9, size, 18)},
                           {MulDiv(7, size, 18), MulDiv(14, size, 18)},
                           {MulDiv(16, size, 18), MulDiv(4, size, 18)}};
    ::Polyline(dc, mark, 3);
    ::GdiFlush();
    // GDI leaves alpha at 0: every pixel the pen reached becomes opaque.
    auto* pixel = static_cast<DWORD*>(bits);
    // A pixel counts as drawn when its colour isn't zero, so a black pen would leave the glyph
    // fully transparent. The flush above has to come first, because GDI may still be holding back
    // drawing when the bits are read directly.
    for (int i = 0; i < size * size; ++i)
        pixel[i] = (pixel[i] & 0xFFFFFF) != 0 ? (pixel[i] | 0xFF000000) : 0;
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(pen);
    ::DeleteDC(dc);
    const HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO icon{TRUE, 0, 0, mask, colour};
    // The system copies both bitmaps into the icon, so they are deleted here whether or not the
    // call succeeded.
    const HICON glyph = ::CreateIconIndirect(&icon);
    ::DeleteObject(mask);
    ::DeleteObject(colour);
    return glyph;
}

// The procedure and the id 1 together identify the subclass, so a second call for the same edit
// doesn't filter twice.
void KeepToLogCharacters(HWND edit) {
    ::SetWindowSubclass(edit, FieldProc, 1, 0);
}

void Annotate(HWND control, const char* name, const char* description) {
    IAccPropServices* services = nullptr;
    // If the service can't be had, the control just keeps the texts the system gives it; no error
    // is reported.
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IAccPropServices, reinterpret_cast<void**>(&services))))
        return;
    if (name != nullptr)
        services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_NAME, Utf8ToWide(name).c_str());
    if (description != nullptr)
        services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_DESCRIPTION, Utf8ToWide(description).c_str());
    services->Release();
}

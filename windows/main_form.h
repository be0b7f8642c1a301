// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program's one window, TMain_Form: built from its description
// (form_description.h) as standard Win32 controls on three panels, laid out
// for the monitor's DPI and fitted to its work area, with the keyboard rules of
// a dialog, and its four handlers: FormActivate, FormClose, Start_BitBtnClick
// and BitBtn1Click. The test's rules and the log are the engine's
// (engine/log/result_log.h), the pictures task_pictures.h's.
#pragma once

#include "windows/form_description.h"
#include "windows/task_pictures.h"

#include <array>
#include <memory>
#include <string>

#include <windows.h>

class TMain_Form {
public:
    // Throws when a control or task 1's picture can't be made.
    explicit TMain_Form(HINSTANCE instance);
    TMain_Form(const TMain_Form&) = delete;
    TMain_Form& operator=(const TMain_Form&) = delete;

    HWND Handle() const { return window_; }
    // The dialog's keys (Tab, arrows, Enter, Escape) for a message of the loop;
    // true when the message has been handled.
    bool HandleDialogKeys(MSG& message);

private:
    struct Control {
        HWND window = nullptr;
        HFONT font = nullptr;
        int left = 0, top = 0, width = 0, height = 0; // at 96 pixels per inch
        bool visible = true;
    };

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls(HINSTANCE instance);
    void Layout();
    void PlaceWindow(UINT dpi);
    int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }
    HWND Item(ControlId id) const { return controls_[id].window; }
    void SetText(ControlId id, const std::string& utf8);
    std::string Text(ControlId id) const;
    void SetVisible(ControlId id, bool visible);
    bool OnRegistrationScreen() const { return controls_[About_Panel].visible; }

    void FormActivate();
    void FormClose();
    void SessionEnd();
    void Start_BitBtnClick();
    void BitBtn1Click();
    int CheckedOption() const;
    void ShowTask(int task);
    void FocusFirstOption();

    HWND window_ = nullptr;
    UINT dpi_ = 96;
    bool activated_ = false;
    HWND focus_ = nullptr;
    HICON glyph_ = nullptr;
    std::array<Control, ControlCount> controls_{};
    std::unique_ptr<TaskPicture> picture_;
    std::string pictureWords_ = FormDescription[BigImage].accessibleDescription;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows window needs beyond the system's standard controls: the
// panel (a button-face box with its bevels that passes its children's commands
// to the window), the image control that shows a task picture unscaled at its
// corner, the OK glyph, fields that take only what the log can hold, and the
// names and descriptions a screen reader reads (Microsoft Active
// Accessibility's annotations). Which control is which is left to
// form_description.h.
#pragma once

#include <string>

#include <windows.h>

class TaskPicture;

// The window classes "TPanel" and "TImage"; call once before any is made.
void RegisterControlClasses(HINSTANCE instance);

// A panel's bevels: raised outside, lowered inside too when `lowered`.
void SetPanelBevels(HWND panel, bool lowered);

// The picture a TImage shows (not owned), stretched to the control's size.
void SetImagePicture(HWND image, const TaskPicture* picture);

// The OK glyph, a green check mark, `size` pixels square.
HICON CreateOkGlyph(int size);

// An edit that refuses characters Windows-1251 can't hold, typed or pasted.
void KeepToLogCharacters(HWND edit);

// The name and description a screen reader gives the control (UTF-8; nullptr
// leaves that one to the system).
void Annotate(HWND control, const char* name, const char* description);

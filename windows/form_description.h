// SPDX-License-Identifier: GPL-3.0-or-later
// The window description of the Windows program: every one of the window's
// twenty controls with its kind, parent, place and size at 96 pixels per inch,
// font, initial text and settings, and the names and descriptions a screen
// reader gives them. Data only: main_form.cpp builds the window from it and
// its handlers change it at run time.
#pragma once

#include <array>
#include <cstdint>

#include <windows.h>

enum class ControlKind { Panel, Label, StaticText, Edit, RadioButton, BitBtn, Image };

// The controls, in the order in which each parent holds them: their tab order,
// each field after the label that names it.
enum ControlId : int {
    About_Panel,
    SecondName_Label,
    SecondName_Edit,
    Klass_Label,
    Klass_Edit,
    Name_Label,
    Name_Edit,
    Start_BitBtn,
    Panel1,
    ZagLabel,
    StaticText1,
    Panel2,
    BigImage,
    CountTextLabel,
    CountLabel,
    RadioButton1,
    RadioButton2,
    RadioButton3,
    RadioButton4,
    BitBtn1,
    ControlCount,
    NoParent = -1
};

struct FontDescription {
    const wchar_t* face;
    int height; // character height in pixels at 96 pixels per inch
    bool bold;
    bool italic;
    BYTE charset;
};

enum class Align { None, Client, Bottom };

struct ControlDescription {
    ControlKind kind;
    int parent; // a ControlId, or NoParent for the window
    int left, top, width, height;
    FontDescription font;
    const char* text; // UTF-8
    int maxLength;    // edits: 0 for none
    Align align;
    bool visible;
    const char* accessibleName;        // nullptr: the control's own text
    const char* accessibleDescription; // nullptr: none
};

// The window: caption, frame position and client size at 96 pixels per inch.
inline constexpr const wchar_t* FormCaption = L"Физика: Контрольный тест 0.8";
inline constexpr int FormLeft = 257, FormTop = 117;
inline constexpr int FormClientWidth = 649, FormClientHeight = 601;
inline constexpr FontDescription WindowFont{L"MS Sans Serif", 11, false, false, DEFAULT_CHARSET};

extern const std::array<ControlDescription, ControlCount> FormDescription;

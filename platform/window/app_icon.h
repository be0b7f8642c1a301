// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two pictures drawn by code: the application icon, a vessel of
// water with a block floating in it and an arrow for the buoyant force, in the
// 16 standard VGA colours only (the installed theme icons are made from it at
// build time), and the OK buttons' glyph. Putting them on the taskbar button and
// the buttons is the application's and the window's.
#pragma once

#include <QIcon>

// The 32 x 32, 16-colour picture; a Qt GUI application must exist.
QIcon ApplicationIcon();

// The OK buttons' glyph: a green check mark on a transparent 18 x 18 square.
QIcon OkGlyph();

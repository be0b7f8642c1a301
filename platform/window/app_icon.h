// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures drawn by code: the application icon (a vessel of water, a
// floating block, the buoyant force's arrow; the 16 VGA colours only, the theme
// icons are made from it at build time) and the OK buttons' glyph. Where they
// show is the application's and the window's.
#pragma once

#include <QIcon>

// 32 x 32; a Qt GUI application must exist.
QIcon ApplicationIcon();

// A green check mark on a transparent 18 x 18 square.
QIcon OkGlyph();

// SPDX-License-Identifier: GPL-3.0-or-later
// The application icon: a vessel of water with a block floating in it and an
// arrow for the buoyant force, in the 16 standard VGA colours only. Putting it
// on the taskbar button is TApplication's; the installed theme icons are made
// from it at build time.
#pragma once

#include <QIcon>

// The 32 x 32, 16-colour picture; a Qt GUI application must exist.
QIcon ApplicationIcon();

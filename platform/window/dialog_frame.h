// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog frame's one detail that a widget's window flags can't express: a
// caption without the window-menu button. The flags themselves (title, close
// button, no minimise or maximise) and the fixed size are window_events.h's.
#pragma once

class QWidget;

// Qt asks for a window-menu button whenever a window has a close button, and a
// window manager that honours the Motif hints (xfwm4, for one) draws that button
// as the program's icon at the left of the caption. This takes the request back
// from the native window. Call it while the native window exists and is not yet
// mapped (from showEvent): the window manager reads the hints when it frames the
// window.
void DropWindowMenuButton(QWidget* window);

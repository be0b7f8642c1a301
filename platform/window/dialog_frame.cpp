// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/dialog_frame.h"

#include <QWidget>
#include <QWindow>

void DropWindowMenuButton(QWidget* window) {
    // QWidget adds the window-menu hint to any window with a close button; the
    // native window takes its flags as given, and Qt writes the Motif hints
    // from them: a close button, a caption, and no menu button.
    QWindow* handle = window->windowHandle();
    if (handle == nullptr || !(handle->flags() & Qt::WindowSystemMenuHint)) {
        return;
    }
    handle->setFlags(handle->flags() & ~Qt::WindowSystemMenuHint);
}

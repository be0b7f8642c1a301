// SPDX-License-Identifier: GPL-3.0-or-later
#include "box_closer.h"

#include <QAbstractButton>
#include <QApplication>

// Polls every 20 ms for a visible modal message box, notes what it shows and clicks its first
// button, so that the code blocked in the box can go on.
BoxCloser::BoxCloser() {
    connect(&timer_, &QTimer::timeout, this, &BoxCloser::Poll);
    timer_.start(20);
}

void BoxCloser::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        return;
    }
    // Noted before the click, while the box is still open.
    seen.append({box->text(), box->windowTitle(), box->icon(),
                 static_cast<int>(box->buttons().size()),
                 box->windowModality() == Qt::ApplicationModal});
    box->buttons().front()->click();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology is told beyond Qt's defaults: the window is a
// window and a panel (a QFrame) a grouping. Names come from the window
// description or the captions. Announce speaks news that belongs to no control;
// FocusAnew has a control's changed description read.
#pragma once

#include <QString>

class QWidget;

// For each application object; FiztestApplication calls it.
void InstallAccessibleRoles();

// Has a screen reader say text at once, as the window's notification (Qt 6.4
// has no announcement event). Nothing is drawn; nothing happens without a reader.
void Announce(QWidget& window, const QString& text);

// Focuses control so that a reader reads its description as it is now. Orca 48
// (beside Qt 6.8) repeats a description it spoke less than two seconds before,
// so from Qt 6.8 on the control is shown to it as a new object; Orca 43 reads
// anew at each focus.
void FocusAnew(QWidget& control);

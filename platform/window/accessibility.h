// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology is told about the controls beyond Qt's defaults:
// the window is a window and a panel (a QFrame) a grouping of controls.
// Names come from the window description (accessibleName, a label's buddy,
// the window's handlers) or, for buttons and texts, from the captions
// themselves. Announce speaks news that belongs to no control.
#pragma once

#include <QString>

class QWidget;

// Registers the roles with Qt's accessibility, for each application object;
// FiztestApplication calls it.
void InstallAccessibleRoles();

// Has a screen reader say text at once, as a notification of the window: Qt
// 6.4 has no announcement event of its own. Nothing is drawn, and nothing
// happens while no assistive technology listens.
void Announce(QWidget& window, const QString& text);

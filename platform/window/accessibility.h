// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology is told about the controls beyond Qt's defaults:
// the window is a window and a panel (a QFrame) a grouping of controls.
// Names come from the window description (accessibleName, a label's buddy,
// the window's handlers) or, for buttons and texts, from the captions
// themselves. Announce speaks news that belongs to no control; FocusAnew moves
// the focus to a control whose description has just changed.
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

// Gives control the focus so that a screen reader reads its description as it
// is now. Orca 48 (Debian 13, beside Qt 6.8) keeps the description it last spoke
// of a control for up to two seconds and speaks that one again when the focus
// comes back within them, so from Qt 6.8 on the control is shown to the reader
// as a new object, of which it has kept nothing. Orca 43 (Debian 12, Qt 6.4)
// reads the description anew at each focus: there the focus just moves.
void FocusAnew(QWidget& control);

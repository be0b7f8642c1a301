// SPDX-License-Identifier: GPL-3.0-or-later
// How the application object starts Qt: with the program's name as its only
// argument, so no option of Qt's changes or ends the program; on X (XWayland
// included) unless the environment names a platform, natively on Wayland
// without X; with a clear message and exit code 1, not Qt's abort, without a
// graphical session; and with Qt's own texts in Russian once first needed.
#pragma once

struct QtCommandLine {
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
};

// Ends the process (message, exit code 1) when no graphical session is named;
// else fills line and has a failed platform start end the same way. Returns
// line.argc for the application object's constructor.
int& BeginQtStart(QtCommandLine& line, char* programName);

// Once the application object exists: Qt's held messages go out, and Qt's
// translation waits for EnsureQtTranslation or for a screen reader.
void EndQtStart();

// Whether the program may activate a window itself: not on Wayland, where the
// compositor decides (and Qt warns at every request).
bool CanActivateWindows();

// Installs Qt's Russian translation, where the system has it, once for each
// application object; called before Qt's texts first show.
void EnsureQtTranslation();

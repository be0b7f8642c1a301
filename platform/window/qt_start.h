// SPDX-License-Identifier: GPL-3.0-or-later
// How the application object starts Qt: with the program's name as its only
// argument, so that no option of Qt's changes the program or ends it; on X,
// XWayland included, unless the environment names a platform, and on Wayland
// natively where there is no X display; with a clear message and exit code 1,
// instead of Qt's abort, when there is no graphical session; and with Qt's own
// texts (an edit's context menu, say) in Russian, like the program's, from the
// moment the first of them is needed.
#pragma once

struct QtCommandLine {
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
};

// Ends the process with the message on standard error and exit code 1 when no
// graphical session is named; else fills line with the program's name and has
// a failure of Qt's platform start end the same way. Returns line.argc, for the
// application object's constructor.
int& BeginQtStart(QtCommandLine& line, char* programName);

// Once the application object exists: Qt's messages of the start go out, and
// Qt's Russian translation waits for EnsureQtTranslation, or for a screen
// reader turning accessibility on.
void EndQtStart();

// Whether the program may hand the input to a window itself: not on Wayland,
// where the compositor alone decides (and Qt warns at every request).
bool CanActivateWindows();

// Installs Qt's Russian translation of its own texts, when the system has it,
// once for each application object. Called before Qt's texts are first shown:
// an edit's context menu, a message box's buttons.
void EnsureQtTranslation();

// SPDX-License-Identifier: GPL-3.0-or-later
// How the application object starts Qt: with the program's name as its only
// argument, so that no option of Qt's changes the program or ends it; with a
// clear message and exit code 1, instead of Qt's abort, when there is no
// graphical session; and with Qt's own texts (an edit's context menu, say) in
// Russian, like the program's.
#pragma once

class QCoreApplication;

struct TQtCommandLine {
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
};

// Ends the process with the message on standard error and exit code 1 when no
// graphical session is named; else fills line with the program's name and has
// a failure of Qt's platform start end the same way. Returns line.argc, for the
// application object's constructor.
int& BeginQtStart(TQtCommandLine& line, char* programName);

// Once the application object exists: Qt's messages of the start go out, and
// Qt's Russian translation is installed when the system has it.
void EndQtStart(QCoreApplication& app);

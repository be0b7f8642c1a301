// SPDX-License-Identifier: GPL-3.0-or-later
// Catches the ways a desktop session ends without a close and raises Ending
// for each on the window's thread; Finish then ends the process as that cause
// would have. What the end means to the window is application.h's.
//
// - SIGTERM, SIGHUP, SIGINT, SIGQUIT: the handler only writes the signal's
//   number into a socket pair, whose notifier raises Ending from the event loop
//   (a modal box's too).
// - The display lost: Qt's xcb plugin and Xlib end the process with exit(1);
//   a handler of exit() raises Ending there, with the program's state in place
//   but nothing left to draw on.
#pragma once

#include <QObject>

class QSocketNotifier;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // One object at a time. A signal ignored at start (nohup) stays ignored;
    // without a socket pair the signals keep their action and the reason goes
    // to standard error.
    explicit SessionEnd(QObject* parent = nullptr);
    // Gives the signals their earlier action back and stops watching exit().
    ~SessionEnd() override;

    // Exit code 0 after SIGTERM, SIGHUP or no cause; death by the signal after
    // SIGINT or SIGQUIT (a shell shows 130 and 131); exit()'s status after the
    // display was lost. A halt during Ending comes here too.
    [[noreturn]] void Finish();
    // Whether the process is inside exit() (the display lost) while the close
    // handling runs: nothing may draw or handle events then, and no other
    // thread may end the process; lock waits just sleep.
    static bool ExitUnderWay();

signals:
    // Once per cause (signals arriving together may come as one); the
    // receiver is expected to call Finish.
    void Ending();

private:
    void ReadSignals();
    static void OnExit(int status, void*);
    static void OnHalt();

    QSocketNotifier* notifier_ = nullptr;
    int signal_ = 0;      // the signal that ended the session, if one did
    int exitStatus_ = -1; // the status given to exit(), if it ended it
    bool ending_ = false; // Ending is being handled
};

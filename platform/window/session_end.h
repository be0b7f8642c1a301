// SPDX-License-Identifier: GPL-3.0-or-later
// Catches the ways a desktop session ends without a close and raises Ending on
// the window's thread for each, so that the window can record what a close
// records; Finish then ends the process as that cause would have ended it.
//
// - SIGTERM (logout, shutdown), SIGHUP (a closed terminal), SIGINT (Ctrl+C) and
//   SIGQUIT (Ctrl+\). A signal handler may do next to nothing safely, so it only
//   writes the signal's number into a socket pair; a socket notifier on the other
//   end raises Ending from the event loop, also from the loop of a modal box.
// - The connection to the display lost (the X server killed, a logout that ends
//   the display first). Qt's xcb plugin, and Xlib's default I/O error handler,
//   end the process with exit(1) from the event loop when the connection breaks;
//   a handler of exit() raises Ending there, with the window and the program's
//   state still in place. The display is gone by then, so nothing on the way may
//   draw or ask the X server.
//
// What the end of the session means to the window is left to application.h and
// window_events.h.
#pragma once

#include <QObject>

class QSocketNotifier;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object at a time. A signal that the process
    // was started with ignored (a job started in the background, nohup) stays
    // ignored. When the socket pair can't be made, the signals keep their action
    // (by default the process ends at once) and the reason goes to standard error.
    explicit SessionEnd(QObject* parent = nullptr);
    // Gives the signals their earlier action back; exit() is no longer watched.
    ~SessionEnd() override;

    // Ends the process once the close handling is done: with exit code 0 after
    // SIGTERM, SIGHUP or no cause at all (the program's own ending, as for the
    // session manager's quit); by the signal itself after SIGINT or SIGQUIT, so
    // that the parent sees the death it asked for (a shell shows 130 and 131);
    // with the status exit() was given after the display was lost. A halt on the
    // way (the close handling found no log) comes here too.
    [[noreturn]] void Finish();
    // Whether the process is inside exit() (the display lost) while the close
    // handling runs: nothing may draw or handle events then, and no other
    // thread may end the process; lock waits just sleep.
    static bool ExitUnderWay();

signals:
    // Raised once per cause that arrived (signals that arrive together may be
    // raised as one); the receiver is expected to call Finish.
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

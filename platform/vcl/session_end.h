// Turns the signals that end a desktop session, SIGTERM and SIGHUP, into a Qt
// signal on the window's thread. A signal handler may do next to nothing safely,
// so it only writes a byte into a socket pair; a socket notifier on the other end
// raises Ending from the event loop, also from the loop of a modal box. What the
// end of the session means to the window, and the halt after it, are left to
// TApplication and TForm.
#pragma once

#include <QObject>

class QSocketNotifier;

class TSessionEnd : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object at a time. When the socket pair can't be
    // made, the signals keep their default action (the process ends at once) and
    // the reason goes to standard error.
    explicit TSessionEnd(QObject* parent = nullptr);
    // Gives the signals their default action back.
    ~TSessionEnd() override;

signals:
    // Raised once per signal that arrived (signals that arrive together may be
    // raised as one).
    void Ending();

private:
    void ReadSignals();

    QSocketNotifier* notifier_ = nullptr;
};

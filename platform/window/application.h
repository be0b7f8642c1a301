// SPDX-License-Identifier: GPL-3.0-or-later
// The application object and how it starts Qt; the one way a handler runs.
// Qt starts with the program's name as its only argument, so no option of Qt's
// changes or ends the program; on X (XWayland included) unless the environment
// names a platform, natively on Wayland without X; with a clear message and
// exit code 1, not Qt's abort, without a graphical session; with Qt's own texts
// in Russian once first needed. The application has the program's title, icon,
// font substitutes, message box, error reports, halt and the end of the desktop
// session (session_end.h), on which every window runs its close handling before
// the process ends. The windows and their handlers are the program's.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>

class SessionEnd;

class FiztestApplication : public QApplication {
    Q_OBJECT
public:
    // Qt sees the program's name alone: the program reads no command line.
    FiztestApplication(int argc, char** argv);

    // The application object, or nullptr when there is none (or another kind).
    static FiztestApplication* instance();

    // An application-modal box with one OK button (an empty caption leaves the
    // title bar blank); afterwards the window and control that had the input
    // get it back.
    void ShowMessage(const QString& text, const QString& caption,
                     QMessageBox::Icon icon = QMessageBox::NoIcon);

    // The default error report: the error's text, with "." added when its last
    // character is above ".", under the title ("fiztest": the executable's name
    // up to its first ".", capitalised as a name) with the stop icon. While the
    // session ends it goes to standard error instead, after the title.
    void ReportError(const std::exception& error);

    // Multiplies the scale of the next application object by factor; none may
    // exist at the call (Qt reads QT_SCALE_FACTOR as its platform starts).
    static void ScaleBy(double factor);

    // A stop box "Application Error" with the text, then exit code 1.
    [[noreturn]] void ReportStartupError(const QString& text);

    // Ends the process at once with exit code 0, without close handling.
    [[noreturn]] static void Halt();

signals:
    // The session ends; each window answers with its close handling.
    void SessionEnding();

protected:
    // The session manager's quit ends the session here, before Qt closes the
    // windows, where a refused close could keep the logout waiting.
    bool event(QEvent* event) override;

private:
    // SessionEnding, then the end SessionEnd::Finish gives; nothing waits for
    // the user on the way.
    [[noreturn]] void EndSession();

    QString title_;
    SessionEnd* sessionEnd_ = nullptr;
    bool endingSession_ = false;
};

// Whether the program may activate a window itself: not on Wayland, where the
// compositor decides (and Qt warns at every request).
bool CanActivateWindows();

// Installs Qt's Russian translation, where the system has it, once for each
// application object; called before Qt's texts first show.
void EnsureQtTranslation();

// Runs a handler of the window so that an error escaping it never passes
// through Qt's signal or event code: it ends that handler, goes to the default
// error report, and the event loop goes on. false when the handler raised.
bool RunGuarded(const std::function<void()>& handler);

// connect(button, &QPushButton::clicked, this, GuardedSlot(this, &Form::Click));
template <class Object> auto GuardedSlot(Object* object, void (Object::*handler)()) {
    return [object, handler] { RunGuarded([object, handler] { (object->*handler)(); }); };
}

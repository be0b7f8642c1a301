// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: Qt's application plus what the program expects of its
// platform: the default title, the application icon, font substitutes, the
// application's message box, the default error report, the start-up error
// report, the halt and the end of the desktop session (a signal, the display
// lost or the session manager's quit; see SessionEnd), which lets every window
// run its close handling and then ends the process. The window and its handlers
// are the program's.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <exception>

class SessionEnd;

class FiztestApplication : public QApplication {
    Q_OBJECT
public:
    // Installs what the program expects of its platform: the icon, font
    // substitutes, accessible roles, the busy wait and the watch on the
    // session's end.
    // Qt sees the program's name alone: the program reads no command line.
    FiztestApplication(int argc, char** argv);

    // The application object, or nullptr when there is none (or another kind).
    static FiztestApplication* instance();

    // A box with one OK button, modal for the whole application. An empty
    // caption leaves the title bar blank. When the box closes, the window that
    // was active is activated again and the control that had the focus gets it
    // back.
    void ShowMessage(const QString& text, const QString& caption,
                     QMessageBox::Icon icon = QMessageBox::NoIcon);

    // The default error report: the error's text, with "." added when the text
    // isn't empty and its last character is above ".", the application title as
    // caption, one OK button, the stop icon. The title is the executable's file
    // name without folder, cut at its first ".", first character kept and the
    // rest lower-cased ("fiztest"). While the session ends nobody may be left to
    // close a box: the same words go to standard error, after the title.
    void ReportError(const std::exception& error);

    // Multiplies the scale of the next application object by factor (Qt reads
    // QT_SCALE_FACTOR when its platform starts); none may exist at the call.
    static void ScaleBy(double factor);

    // A stop box titled "Application Error" naming the error, then exit code 1.
    [[noreturn]] void ReportStartupError(const QString& text);

    // Ends the process at once with exit code 0, without close handling.
    [[noreturn]] static void Halt();

signals:
    // Raised by EndSession; a window answers with its close handling (window_events.h).
    void SessionEnding();

protected:
    // The session manager's quit arrives as a Quit event; it ends the session
    // here before Qt would try to close the windows the normal way, where a
    // failed close could keep the window open and the logout waiting.
    bool event(QEvent* event) override;

private:
    static QString TitleFromPath(const QString& executablePath);
    static QString ErrorReportText(const QString& message);
    // The desktop session ends: SessionEnding goes to every window, then the
    // process ends as its cause asks (SessionEnd::Finish). Nothing waits for the
    // user on the way, modal box or not.
    [[noreturn]] void EndSession();

    QString title_;
    SessionEnd* sessionEnd_ = nullptr;
    bool endingSession_ = false;
};

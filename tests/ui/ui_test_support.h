// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the window's tests: the window shown, registered and answered
// through its controls, the answer key, a fresh drive C: per test, the modal
// boxes the window raises (answered from a timer, as a user would close them),
// and reading the result log. Child copies of the test program for the endings
// that halt it are child_copy.h's.
#pragma once

#include "box_closer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TMain_Form;
class QRadioButton;

// The right option of tasks 1 to 7.
inline const QList<int> kRightOptions{2, 2, 3, 4, 1, 1, 3};

// Shows the window and waits for it to take the input.
void ShowActive(TMain_Form& form);
// The window of a fresh test state, shown and active: the registration screen.
std::unique_ptr<TMain_Form> ShownForm();
// Registers "<surname> Пётр 7А" by the fields and OK: task 1 is on the screen.
void Register(TMain_Form& form, const QString& surname = "Иванов");
// ShownForm, registered.
std::unique_ptr<TMain_Form> RegisteredForm(const QString& surname = "Иванов");
// Option 1 to 4 of the test screen; nullptr for any other number.
QRadioButton* Option(TMain_Form& form, int option);
// One press of OK with the option checked (0: none); returns the boxes it raised.
QList<SeenBox> Answer(TMain_Form& form, int option);

// Runs action; every modal message box that it opens is recorded and closed.
QList<SeenBox> WithBoxesClosed(const std::function<void()>& action);

// A temporary directory used as drive C: while the object lives.
class TempDriveC {
public:
    TempDriveC();
    ~TempDriveC();
    QString Path() const { return dir_.path(); }
    QString LogPath() const { return dir_.path() + "/result/res.txt"; }
    bool LogExists() const;
    QByteArray Log() const;
    void WriteLog(const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// The bytes of a UTF-8 text in Windows-1251, as the log holds them.
QByteArray Cp1251(const QString& text);

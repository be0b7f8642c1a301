// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the window's tests: a fresh drive C: per test, the modal boxes the
// window raises (answered from a timer, as a user would close them), and reading
// the result log.
#pragma once

#include "box_closer.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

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

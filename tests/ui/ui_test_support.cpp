// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui_test_support.h"

#include "platform/sysutils/codepage.h"

#include <QDir>
#include <QFile>

QList<SeenBox> WithBoxesClosed(const std::function<void()>& action) {
    BoxCloser closer;
    action();
    return closer.seen;
}

TempDriveC::TempDriveC() {
    qputenv("FIZTEST_DRIVE_C", dir_.path().toUtf8());
}

TempDriveC::~TempDriveC() {
    qunsetenv("FIZTEST_DRIVE_C");
}

bool TempDriveC::LogExists() const {
    return QFile::exists(LogPath());
}

QByteArray TempDriveC::Log() const {
    QFile file(LogPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempDriveC::WriteLog(const QByteArray& bytes) const {
    QDir(dir_.path()).mkpath("result");
    QFile file(LogPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray Cp1251(const QString& text) {
    const std::string bytes = Utf8ToCp1251(text.toStdString());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

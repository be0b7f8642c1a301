// SPDX-License-Identifier: GPL-3.0-or-later
// Tells when a watched log changes: QFileSystemWatcher for the moment it happens,
// and a look at each file's size, time and inode every two seconds for network
// file systems, where inotify hears nothing of other machines' writes. A log
// may be created after the watch began, or replaced under its name (a copy
// saved over it, say), which ends a watch on the old file, so the directories
// are watched too and the files watched afresh. A burst of events gives one
// signal. What to do on a change is left to the window.
#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

class LogWatcher : public QObject {
    Q_OBJECT

public:
    explicit LogWatcher(QObject* parent = nullptr);

    void Watch(const QStringList& paths);

signals:
    void Changed();

private:
    void Rearm();
    void Poll();
    QString Stamp(const QString& path) const;

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QTimer poll_;
    QStringList paths_;
    QHash<QString, QString> stamps_;
};

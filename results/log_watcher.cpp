// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/log_watcher.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Long enough to take a rename and its directory events as one change.
constexpr int SettleMs = 150;
constexpr int PollMs = 2000;

} // namespace

LogWatcher::LogWatcher(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    poll_.setInterval(PollMs);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_,
            qOverload<>(&QTimer::start));
    connect(&settle_, &QTimer::timeout, this, &LogWatcher::Poll);
    connect(&poll_, &QTimer::timeout, this, &LogWatcher::Poll);
}

void LogWatcher::Watch(const QStringList& paths) {
    paths_ = paths;
    stamps_.clear();
    for (const QString& path : paths_)
        stamps_.insert(path, Stamp(path));
    Rearm();
    poll_.start();
}

void LogWatcher::Rearm() {
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    QStringList wanted;
    for (const QString& path : paths_) {
        if (QFileInfo::exists(path))
            wanted << path;
        const QString directory = QFileInfo(path).absolutePath();
        if (!wanted.contains(directory) && QFileInfo(directory).isDir())
            wanted << directory;
    }
    if (!wanted.isEmpty())
        watcher_.addPaths(wanted);
}

// A file's size, modification time and inode, or nothing when it is missing: a
// rename over it changes the inode even when size and time look the same. The
// file is opened for the look, as an NFS client checks a file's attributes with
// the server on every open, where a plain stat may answer from its cache.
QString LogWatcher::Stamp(const QString& path) const {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat st {};
    const int result = ::fstat(fd, &st);
    ::close(fd);
    if (result != 0)
        return {};
    return QStringLiteral("%1/%2.%3/%4")
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .arg(st.st_ino);
}

void LogWatcher::Poll() {
    bool changed = false;
    for (const QString& path : paths_) {
        QString stamp = Stamp(path);
        if (stamps_.value(path) != stamp) {
            stamps_.insert(path, stamp);
            changed = true;
        }
    }
    if (!changed)
        return;
    Rearm();
    emit Changed();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/log_folder.h"

#include "results/results_model.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

std::vector<LogSource> LogsInFolder(const QString& folder) {
    QStringList paths;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().compare(QLatin1String("res.txt"), Qt::CaseInsensitive) == 0)
            paths << path;
    }
    // The directory iterator promises no order, and ReadLogs merges logs in the order given here.
    // Attempts without times are numbered by that order, so it affects more than how the list
    // looks.
    std::sort(paths.begin(), paths.end(), NaturalCollator());
    QDir base(folder);
    base.cdUp();
    std::vector<LogSource> sources;
    for (const QString& path : paths)
        sources.push_back(
            {QFile::encodeName(path).toStdString(), base.relativeFilePath(path).toStdString()});
    return sources;
}

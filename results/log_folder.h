// SPDX-License-Identifier: GPL-3.0-or-later
// The logs in a folder of collected ones, such as a USB stick with a folder per
// machine (pc1/res.txt, pc2/res.txt): every file named res.txt, in any case, in
// the folder and below it, in natural order of their paths ("pc2" before
// "pc10"). Other files, other text files too, are not logs. Each is named by
// its path from the folder's parent, so that "usb/pc1/res.txt" tells which
// machine it came from. Reading them is left to ReadLogs.
#pragma once

#include "results/log_entries.h"

#include <QString>

#include <vector>

std::vector<LogSource> LogsInFolder(const QString& folder);

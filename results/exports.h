// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's copies of what the view shows, in its order: a CSV file for
// spreadsheet programs, an XLSX workbook (libxlsxwriter) and the class list on a
// printer or in a PDF file (Qt Print Support). Each throws Exception with a
// message for the user when the file can't be written; choosing the file or the
// printer is left to the window.
#pragma once

#include "results/log_entries.h"

#include <QString>

#include <vector>

class QPrinter;

void WriteCsvFile(const QString& path, const std::vector<const LogEntry*>& entries);

void WriteXlsxFile(const QString& path, const std::vector<const LogEntry*>& entries);

// The class list: one heading and table per class, in the order in which the
// classes first appear; on a printer, or as a PDF file.
void WritePdfFile(const QString& path, const std::vector<const LogEntry*>& entries);

void PrintClassList(QPrinter& printer, const std::vector<const LogEntry*>& entries);

// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's copies of what the window shows, in its order: the journal or the
// attempts as CSV for spreadsheet programs, one XLSX workbook (libxlsxwriter)
// with a summary sheet, a journal sheet per class and the attempts, and the
// journal or the review of mistakes printed, on a printer or as a PDF file (Qt
// Print Support, journal_print.h). Each throws Exception with a message for the
// user when the file can't be written; choosing the file or the printer is left
// to the window.
#pragma once

#include "results/journal.h"

#include <QDate>
#include <QString>

#include <vector>

class QPrinter;

// What the window shows: the journal's rows and the lines, both filtered.
struct JournalView {
    std::vector<const JournalRow*> rows;
    std::vector<const LogEntry*> entries;
    int closedBeforeRegistration = 0;
    MarkScale scale;
    QDate printed = QDate::currentDate();
};

// The journal, or the review of mistakes by task.
enum class Printout { Journal, Tasks };

void WriteJournalCsvFile(const QString& path, const JournalView& view);
void WriteAttemptsCsvFile(const QString& path, const JournalView& view);
void WriteXlsxFile(const QString& path, const JournalView& view);
void WritePdfFile(const QString& path, const JournalView& view,
                  Printout printout = Printout::Journal);
void Print(QPrinter& printer, const JournalView& view, Printout printout);

// The classes of the rows in their order, each with its rows.
std::vector<std::pair<std::string, std::vector<const JournalRow*>>>
RowsByClass(const std::vector<const JournalRow*>& rows);

// The summary line of a class's figures, as printed and shown.
QString SummaryText(const JournalSummary& summary);

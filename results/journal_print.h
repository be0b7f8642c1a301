// SPDX-License-Identifier: GPL-3.0-or-later
// The journal as the teacher files it: on A4 portrait, a class to a page or
// more, every page headed by the test's title, the class, the date printed and
// the column titles; the class's figures and a line for the teacher's signature
// at its end. And the review of mistakes: each task's share of right answers and
// its most chosen wrong option. Laid out by QTextDocument, which repeats a
// table's header rows on every page; choosing the printer is left to the window.
#pragma once

#include "results/exports.h"
#include "results/task_figures.h"

#include <QString>
#include <QStringList>

class QPrinter;

// The review's columns, and one task's row as the window and the printout show it.
QStringList TaskColumns();
QStringList TaskRow(std::size_t task, const TaskFigure& figure);
// "Учтено учеников: 3 из 4 (у остальных нет записи попытки)".
QString TasksNote(const TaskFigures& figures);

void PaintPrintout(QPrinter& printer, const JournalView& view, Printout printout);

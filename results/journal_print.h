// SPDX-License-Identifier: GPL-3.0-or-later
// The journal as the teacher files it: on A4 portrait, a class to a page or
// more, every page headed by the test's title, the class, the date printed and
// the column titles; the class's figures and a line for the teacher's signature
// at its end. Laid out by QTextDocument, which repeats a table's header rows on
// every page; choosing the printer is left to the window.
#pragma once

#include "results/exports.h"

#include <QString>

class QPrinter;

QString JournalHtml(const JournalView& view);

void PaintJournal(QPrinter& printer, const JournalView& view);

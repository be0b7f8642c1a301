// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of the exports: the window's XLSX workbook or PDF printout of
// the logs named on the command line (the journal by the best attempt, every
// line; with --tasks the printout is the review of mistakes), written to OUT by
// its suffix, without a window.
//
//     write_export [--tasks] OUT.xlsx|OUT.pdf LOG...
#include "results/exports.h"

#include "platform/sysutils/exception.h"

#include <QGuiApplication>

#include <cstdio>
#include <string_view>

int main(int argc, char* argv[]) {
    const bool tasks = argc > 1 && std::string_view(argv[1]) == "--tasks";
    if (tasks) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fputs("usage: write_export [--tasks] OUT.xlsx|OUT.pdf LOG...\n", stderr);
        return 2;
    }
    // The printout lays text out with fonts, which needs a GUI application.
    QGuiApplication app(argc, argv);
    std::vector<LogSource> sources;
    for (int i = 2; i < argc; ++i)
        sources.push_back({argv[i], argv[i]});
    const LoadedLogs logs = ReadLogs(sources);
    JournalView view;
    for (const LogEntry& entry : logs.entries)
        view.entries.push_back(&entry);
    const Journal journal = BuildJournal(view.entries, CountedAttempt::Best, view.scale);
    view.rows = AllRows(journal);
    view.closedBeforeRegistration = journal.closedBeforeRegistration;
    try {
        const QString out = QString::fromLocal8Bit(argv[1]);
        if (out.endsWith(QStringLiteral(".pdf")))
            WritePdfFile(out, view, tasks ? Printout::Tasks : Printout::Journal);
        else
            WriteXlsxFile(out, view);
    } catch (const Exception& e) {
        std::fprintf(stderr, "write_export: %s\n", e.what());
        return 1;
    }
    return logs.errors.empty() ? 0 : 1;
}

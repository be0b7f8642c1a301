// fiztest-results: the teacher's view of fiztest's result logs. With --csv it
// writes the logs as CSV and needs no display; otherwise it opens the window on
// the files named, or on this account's own log.
#include "results/command_line.h"
#include "results/results_window.h"

#include "engine/result_log.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // The administrator's forms come first, before Qt looks for a display.
    CommandLine line = ParseCommandLine({argv + 1, argv + argc});
    switch (line.mode) {
    case CommandLine::Csv:
        return WriteCsvOfLogs(line.files, stdout, stderr);
    case CommandLine::Help:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case CommandLine::Version:
        std::puts("fiztest-results " FIZTEST_VERSION);
        return 0;
    case CommandLine::Error:
        if (!line.toolkitMayTake) {
            std::fprintf(stderr, "fiztest-results: %s\n", line.error.c_str());
            return 1;
        }
        break;
    case CommandLine::Window:
        break;
    }

    QApplication app(argc, argv);
    // Qt has taken its own options out; what is left names the logs.
    line = ParseCommandLine({argv + 1, argv + argc});
    if (line.mode == CommandLine::Error) {
        std::fprintf(stderr, "fiztest-results: %s\n", line.error.c_str());
        return 1;
    }
    std::vector<LogSource> sources;
    for (const std::string& file : line.files)
        sources.push_back({file, file});
    if (sources.empty())
        sources.push_back({ResultLogPath(), ResultLogPath()});

    ResultsWindow window;
    window.OpenLogs(std::move(sources));
    window.show();
    return app.exec();
}

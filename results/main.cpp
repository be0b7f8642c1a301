// SPDX-License-Identifier: GPL-3.0-or-later
// fiztest-results: the teacher's view of fiztest's result logs. With --csv it
// writes the logs as CSV and needs no display; otherwise it opens the window on
// the files named, or on this account's own log.
#include "results/combo_box_reading.h"
#include "results/command_line.h"
#include "results/results_window.h"
#include "results/screen_fit.h"

#include "engine/log/result_log.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Where Qt's own translations are installed; Qt 5 names it location().
QString QtTranslationsPath() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    // The administrator's forms come first, before Qt looks for a display.
    CommandLine line = ParseCommandLine({argv + 1, argv + argc});
    if (const std::optional<int> code =
            RunWithoutWindow(line, FIZTEST_VERSION, /*toolkitFollows=*/true, stdout, stderr))
        return *code;

    // Without a display Qt would abort with a message of its own.
    auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        std::fputs("fiztest-results: the window needs a graphical session; "
                   "--csv writes the logs without one\n",
                   stderr);
        return 1;
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 scales to the screen's DPI, fractions included; Qt 5 only when asked.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
    // Qt's arguments as given, for a second start: Qt takes its options out.
    std::vector<char*> qtArguments(argv, argv + argc);
    int qtCount = argc;
    auto app = std::make_unique<QApplication>(argc, argv);
    // Too big for the screen at this scale even at its least size: Qt starts
    // again at the largest scale that fits, before anything has been shown.
    if (const double factor = ScaleFactorToFit(ResultsWindow()); factor < 1) {
        app.reset();
        bool set = false;
        const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
        qputenv("QT_SCALE_FACTOR", QByteArray::number((set && scale > 0 ? scale : 1.0) * factor));
        argc = qtCount;
        std::copy(qtArguments.begin(), qtArguments.end(), argv);
        app = std::make_unique<QApplication>(argc, argv);
    }
    // Where the teacher's settings live: ~/.config/fiztest/fiztest-results.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("fiztest"));
    QCoreApplication::setApplicationName(QStringLiteral("fiztest-results"));
    // Qt's own texts (dialog buttons, the file and print dialogs) in Russian, like
    // the window's; without the translation they stay English.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"), QtTranslationsPath()))
        QCoreApplication::installTranslator(&qtTexts);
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

    InstallComboBoxReading();
    ResultsWindow window;
    window.OpenLogs(std::move(sources));
    window.show();
    return app->exec();
}

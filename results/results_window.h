// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window: the lines of the opened logs in a sortable, filterable
// table, a summary per class with a chart of correct answers, and the exports.
// The logs are read again whenever one of them changes, keeping the sort and the
// filter. The reading, splitting, figures and file formats are done by the
// units it calls; this class reads the controls, calls them and shows the result.
#pragma once

#include "results/log_entries.h"
#include "results/log_watcher.h"
#include "results/results_filter.h"
#include "results/results_model.h"

#include <QMainWindow>
#include <QStandardItemModel>

#include <memory>
#include <vector>

class QLabel;

namespace Ui {
class ResultsWindow;
}

class ResultsWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit ResultsWindow(QWidget* parent = nullptr);
    ~ResultsWindow() override;

    // Shows these logs in place of the ones shown, and watches them.
    void OpenLogs(std::vector<LogSource> sources);

public slots: // bound to the controls in the window description
    void OpenFiles();
    void OpenFolder();
    void Reload();
    void ApplyFilter();
    void ExportCsv();
    void ExportXlsx();
    void PrintList();
    void ExportPdf();

private:
    // The entries as the table shows them: filtered, in its order.
    std::vector<const LogEntry*> VisibleEntries() const;
    void ShowClasses();
    void ShowSummary();
    QString AskSavePath(const QString& caption, const QString& filter, const QString& suffix);
    using ExportWriter = void (*)(const QString& path, const std::vector<const LogEntry*>& entries);
    // Asks where to save the rows shown as `format`, writes them, reports a failure.
    void ExportAs(const QString& format, const QString& filter, const QString& suffix,
                  ExportWriter write);
    void ReportFailure(const QString& message);

    std::unique_ptr<Ui::ResultsWindow> ui_;
    std::vector<LogSource> sources_;
    ResultsModel model_;
    ResultsFilter filter_;
    QStandardItemModel summary_;
    LogWatcher watcher_;
    QLabel* status_ = nullptr; // owned by the status bar
};

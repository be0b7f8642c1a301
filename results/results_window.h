// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window: the journal (one row per student with the mark, the
// chosen student's attempts under it; with a class list, who has no attempt),
// every log line and the review of tasks, on three tabs, all
// filtered by class, text and dates; a summary per class of the students shown
// with charts by count and by mark; the exports and the printout. The logs are
// read again whenever one of them changes, keeping the sort and the filter; the
// counted attempt, the mark scale, the class list and the names linked to its
// students are kept in the teacher's settings. The logs are read off the
// window's thread, so that no size of log freezes it; what was shown stays
// until the reading is done. The
// reading, the journal's rules and the file formats are done by the units it
// calls; this class reads the controls, calls them and shows the result.
#pragma once

#include "results/exports.h"
#include "results/journal_model.h"
#include "results/log_entries.h"
#include "results/log_watcher.h"
#include "results/results_filter.h"
#include "results/results_model.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <QSortFilterProxyModel>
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

signals:
    // A reading of the logs is shown.
    void LogsShown();

public slots: // bound to the controls in the window description
    void OpenFiles();
    void OpenFolder();
    void Reload();
    void ApplyFilter();
    void ChooseCounted();
    void ShowJournalTab();
    void ShowLinesTab();
    void ShowTasksTab();
    void EditMarkScale();
    void OpenRoster();
    void CloseRoster();
    void LinkStudent();
    void UnlinkStudent();
    void ExportCsv();
    void ExportXlsx();
    void PrintList();
    void ExportPdf();

private:
    // The keys in either layout, the sort menu, the panel that hides, the rows'
    // height and the window's size on the screen (results_window_keys.cpp).
    void SetUpKeysAndRoom();
    static const QString& AllClasses();
    // A class as the class list and the summary name it.
    static QString ClassName(const std::string& klass);
    EntryFilter CurrentFilter() const;
    // The class list's students the filter keeps, and every link.
    Roster ShownRoster() const;
    // The list at `path` (none for an empty one); what went wrong, or nothing.
    QString LoadRoster(const QString& path);
    // The list and links of the last time, from the settings.
    QString RestoreRoster();
    void KeepLinks();
    const JournalRow* CurrentStudent() const;
    // The entries as the lines' table shows them: filtered, in its order.
    std::vector<const LogEntry*> VisibleEntries() const;
    // The journal's rows as its table shows them, with the figures beside them.
    JournalView VisibleJournal() const;
    void ShowJournal();
    void ShowStudent();
    void ShowClasses();
    void ShowSummary();
    void ShowTasks();
    bool LinesShown() const;
    bool TasksShown() const;
    QString SuggestedName(const QString& what, const QString& suffix) const;
    QString AskSavePath(const QString& caption, const QString& filter, const QString& name);
    // Asks where to save, writes, confirms the path or reports a failure.
    void Export(const QString& caption, const QString& filter, const QString& name,
                const std::function<void(const QString&)>& write);
    void ReportFailure(const QString& message);
    // Shows the reading just done, and starts the one asked for meanwhile.
    void ShowReading();

    // A reading of the logs, as the reading thread hands it over.
    struct Reading {
        std::shared_ptr<LogReader> reader; // the reader it was made with
        LoadedLogs logs;
        QString names; // the logs as the status bar names them
    };

    std::unique_ptr<Ui::ResultsWindow> ui_;
    std::vector<LogSource> sources_;
    // A log that only grew is read on from where it stopped; a new one for new logs.
    std::shared_ptr<LogReader> reader_ = std::make_shared<LogReader>();
    QFutureWatcher<std::shared_ptr<Reading>> reading_;
    bool busy_ = false;       // from the start of a reading till it is shown
    bool readAgain_ = false;  // a change came while reading
    bool fitColumns_ = false; // the columns fit the first reading of new logs
    ResultsModel model_;
    ResultsFilter filter_;
    JournalModel journal_;
    QSortFilterProxyModel journalOrder_;
    QStandardItemModel student_;
    QStandardItemModel summary_;
    QStandardItemModel tasks_;
    LogWatcher watcher_;
    MarkScale scale_;
    CountedAttempt counted_ = CountedAttempt::Best;
    Roster roster_;
    QString rosterPath_;
    QLabel* status_ = nullptr; // owned by the status bar
    QLabel* saved_ = nullptr;
};

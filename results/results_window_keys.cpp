// SPDX-License-Identifier: GPL-3.0-or-later
// The window by keyboard and the room it takes: Ctrl+F for the search, the sort
// menu of the table in front, the keys of either layout (WindowKeys), a class
// switched to from its first row, rows as high as their text, the summary
// panel that F9 hides (kept in the settings), and a size that fits the screen.
#include "results/results_window.h"

#include "results/screen_fit.h"
#include "results/sort_menu.h"
#include "results/window_keys.h"
#include "ui_ResultsWindow.h"

#include <QHeaderView>
#include <QSettings>

namespace {

const QString PanelKey = QStringLiteral("window/summaryPanel");

} // namespace

void ResultsWindow::SetUpKeysAndRoom() {
    // Rows as high as their text needs, not the style's roomier default, so that
    // the tables show as many as they can.
    for (QTableView* table : findChildren<QTableView*>()) {
        table->verticalHeader()->setMinimumSectionSize(0);
        table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    }
    // Another class starts at its first row, not where the last one was left.
    for (QTableView* table : {ui_->journalTable, ui_->resultsTable})
        connect(ui_->klassCombo, qOverload<int>(&QComboBox::currentIndexChanged), table,
                &QTableView::scrollToTop);
    connect(ui_->actionFind, &QAction::triggered, ui_->textEdit, [this] {
        ui_->textEdit->setFocus(Qt::ShortcutFocusReason);
        ui_->textEdit->selectAll();
    });
    AttachSortMenu(ui_->menuSort, [this] {
        return TasksShown()   ? ui_->tasksTable
               : LinesShown() ? ui_->resultsTable
                              : ui_->journalTable;
    });
    ui_->actionSummaryPanel->setChecked(QSettings().value(PanelKey, true).toBool());
    connect(ui_->actionSummaryPanel, &QAction::toggled, this,
            [](bool shown) { QSettings().setValue(PanelKey, shown); });
    new WindowKeys(this);
    FitToScreen(*this);
}

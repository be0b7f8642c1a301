// SPDX-License-Identifier: GPL-3.0-or-later
// The window's figures of the students shown: the summary per class with its
// charts by count and by mark, and the review of mistakes by task.
#include "results/results_window.h"

#include "results/journal_print.h"
#include "results/task_figures.h"
#include "ui_ResultsWindow.h"

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The items are created with no owner; appendRow hands them to the model. A returned row must
// therefore be appended once, as an unused one would leak.
QList<QStandardItem*> Items(const QStringList& texts) {
    QList<QStandardItem*> row;
    for (const QString& text : texts)
        row << new QStandardItem(text);
    return row;
}

// The array byMark is indexed by the mark minus 2, so indices 3 down to 0 put the counts of marks
// 5, 4, 3 and 2 in that order. A dash stands for the mean when nobody has finished, because there
// is nothing to average. The Russian locale writes the mean with a comma: 4.256 becomes "4,26".
QList<QStandardItem*> SummaryRow(const QString& name, const JournalSummary& s) {
    return Items({name, QString::number(s.students), QString::number(s.finished),
                  QString::number(s.onlyUnfinished), QString::number(s.noAttempt),
                  QString::number(s.attempts), QString::number(s.byMark[3]),
                  QString::number(s.byMark[2]), QString::number(s.byMark[1]),
                  QString::number(s.byMark[0]),
                  s.finished == 0 ? QStringLiteral("—")
                                  : QLocale(QLocale::Russian).toString(s.meanMark, 'f', 2)});
}

} // namespace

// The figures of the students shown: one line per class and one for all of
// them, and the charts of all of them.
void ResultsWindow::ShowSummary() {
    const JournalView view = VisibleJournal();
    const auto classes = RowsByClass(view.rows);
    std::vector<JournalSummary> figures;
    for (const auto& [klass, rows] : classes)
        figures.push_back(SummarizeJournal(klass, rows));
    // Sorted by the class itself, before ClassName turns it into the label shown.
    std::sort(figures.begin(), figures.end(),
              [](const auto& a, const auto& b) { return CompareClasses(a.klass, b.klass) < 0; });
    // Only the rows are removed, since clear() would drop the column headers as well.
    summary_.removeRows(0, summary_.rowCount());
    for (const JournalSummary& s : figures)
        summary_.appendRow(SummaryRow(ClassName(s.klass), s));
    // Summarized from the rows, not from the class figures: class means cannot be averaged when
    // sizes differ. One mark of 5 in one class and three of 3 in another mean 3.5, while averaging
    // 5 and 3 would give 4.
    const JournalSummary all = SummarizeJournal({}, view.rows);
    // With exactly one class the total would repeat its line. With no class at all the total is
    // still appended, so the table is not left empty.
    if (figures.size() != 1)
        summary_.appendRow(SummaryRow(AllClasses(), all));
    if (view.closedBeforeRegistration > 0) {
        // The number is the sixth item so that it falls under the attempts column of SummaryRow;
        // the empty texts before it keep that place.
        QList<QStandardItem*> closed = Items({QStringLiteral("закрыто до регистрации"),
                                              {},
                                              {},
                                              {},
                                              {},
                                              QString::number(view.closedBeforeRegistration)});
        summary_.appendRow(closed);
    }
    ui_->summaryTable->resizeColumnsToContents();

    const QString caption =
        figures.size() == 1 ? QStringLiteral("Класс %1").arg(Text(figures[0].klass)) : AllClasses();
    ui_->chart->SetCounts(all.byCount, caption);
    std::vector<BarChart::Bar> marks;
    // The same index rule as in SummaryRow: mark 2 reads byMark[0] and mark 5 reads byMark[3].
    for (int mark = 2; mark <= 5; ++mark)
        marks.push_back({QString::number(mark),
                         QStringLiteral("отметка %1").arg(mark),
                         all.byMark[static_cast<std::size_t>(mark - 2)],
                         {}});
    ui_->markChart->SetBars(std::move(marks), caption, QStringLiteral("отметки"));
    ui_->countLabel->setText(LinesShown()
                                 ? QStringLiteral("Показано строк: %1 из %2")
                                       .arg(view.entries.size())
                                       .arg(model_.rowCount())
                                 : QStringLiteral("Показано учеников: %1").arg(view.rows.size()));
}

// The review of mistakes of the students shown: a row and a bar per task.
void ResultsWindow::ShowTasks() {
    const TaskFigures figures = FiguresOfTasks(VisibleJournal().rows);
    // Unlike removeRows in ShowSummary, clear() also drops the headers, so they are set again on
    // each call.
    tasks_.clear();
    tasks_.setHorizontalHeaderLabels(TaskColumns());
    std::vector<BarChart::Bar> bars;
    for (std::size_t task = 0; task < figures.tasks.size(); ++task) {
        const TaskFigure& figure = figures.tasks[task];
        tasks_.appendRow(Items(TaskRow(task, figure)));
        // Rounded once, so the bar's height and its label agree: a share of 2/3 gives 67 for both.
        // The index counts from 0, while the bar's names count from 1.
        const int percent = qRound(100 * figure.Share());
        bars.push_back({QString::number(task + 1), QStringLiteral("задание %1").arg(task + 1),
                        percent, QStringLiteral("%1 %").arg(percent)});
    }
    ui_->tasksTable->resizeColumnsToContents();
    ui_->tasksChart->SetBars(std::move(bars), TasksNote(figures),
                             QStringLiteral("доля верных ответов по заданиям"));
}

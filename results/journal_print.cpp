// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/journal_print.h"

#include "results/journal_csv.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextDocument>

namespace {

// Builds the printouts as HTML and lets QTextDocument lay them out on the printer. PaintPrintout
// picks either the journal, where JournalHtml joins one ClassHtml table per class, or the review
// of mistakes from TasksHtml, one table over all the rows of the view. TaskColumns, TaskRow and
// TasksNote return plain text, which is escaped here when it goes into the HTML. Names and classes
// come from what was typed, so they pass through Html first.
const QString TestTitle = QStringLiteral("Физика: Контрольный тест 0.8");

QString Html(const std::string& utf8) {
    return QString::fromStdString(utf8).toHtmlEscaped();
}

QString ClassHtml(const std::string& klass, const std::vector<const JournalRow*>& rows,
                  const JournalView& view, bool first) {
    const QString className =
        klass.empty() ? QStringLiteral("без класса") : QStringLiteral("%1").arg(Html(klass));
    // In "100%%1" the first percent sign is literal and %1 is the page-break style. All four
    // values go into one arg call, so a class containing "%4" isn't taken for a placeholder. The
    // head stays open for the column titles, so both rows repeat on every page. The 7 columns
    // spanned are the number and the six titles other than the class.
    QString html = QStringLiteral("<table border=1 cellspacing=0 cellpadding=4 width=100%%1>"
                                  "<thead><tr><td colspan=7><b>%2</b><br>"
                                  "Класс %3 &nbsp;&nbsp; Дата: %4</td></tr><tr>")
                       .arg(first ? QString() : QStringLiteral(" style='page-break-before:always'"),
                            TestTitle.toHtmlEscaped(), className,
                            view.printed.toString(QStringLiteral("dd.MM.yyyy")));
    html += QStringLiteral("<th>№</th>");
    // The class already stands in the heading, so its column is dropped here and the field loop
    // below starts at 1 to match.
    for (const std::string_view title : JournalColumns)
        if (title != "Класс")
            html +=
                QStringLiteral("<th>%1</th>").arg(QString::fromUtf8(title.data(), title.size()));
    html += QStringLiteral("</tr></thead>");
    // Numbering starts again in each class.
    int number = 0;
    for (const JournalRow* row : rows) {
        const auto fields = JournalFields(*row);
        html += QStringLiteral("<tr><td align=right>%1</td>").arg(++number);
        for (std::size_t column = 1; column < fields.size(); ++column) {
            // Fields 3 to 5 are the mark, the correct answers and the number of attempts, set to
            // the right as figures.
            const bool figure = column >= 3 && column <= 5;
            html +=
                QStringLiteral("<td%1>%2</td>")
                    .arg(figure ? QStringLiteral(" align=right") : QString(), Html(fields[column]));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p>%1.</p>")
                .arg(SummaryText(SummarizeJournal(klass, rows)).toHtmlEscaped());
    html += QStringLiteral("<p><br>Подпись учителя: ______________________</p>");
    return html;
}

QString Heading(const JournalView& view) {
    QStringList classes;
    // The classes are escaped here, so the joined text goes into the heading without a second
    // escaping.
    for (const auto& [klass, rows] : RowsByClass(view.rows))
        classes << Html(klass);
    return QStringLiteral("<p><b>%1</b><br>%2 &nbsp;&nbsp; Дата: %3</p>")
        .arg(TestTitle.toHtmlEscaped(),
             classes.size() == 1 ? QStringLiteral("Класс ") + classes[0]
                                 : QStringLiteral("Классы: ") + classes.join(QStringLiteral(", ")),
             view.printed.toString(QStringLiteral("dd.MM.yyyy")));
}

QString TasksHtml(const JournalView& view) {
    // The figures cover every row of the view together, not class by class.
    const TaskFigures figures = FiguresOfTasks(view.rows);
    QString html = Heading(view) + QStringLiteral("<h3>Разбор ошибок</h3>"
                                                  "<table border=1 cellspacing=0 cellpadding=4 "
                                                  "width=100%><thead><tr>");
    for (const QString& title : TaskColumns())
        html += QStringLiteral("<th>%1</th>").arg(title);
    html += QStringLiteral("</tr></thead>");
    for (std::size_t task = 0; task < figures.tasks.size(); ++task) {
        html += QStringLiteral("<tr>");
        for (const QString& text : TaskRow(task, figures.tasks[task]))
            html += QStringLiteral("<td align=center>%1</td>").arg(text.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table><p>%1.</p>").arg(TasksNote(figures).toHtmlEscaped());
}

QString JournalHtml(const JournalView& view) {
    QString html;
    // Serves twice: the first class gets no page break, so no blank page leads, and if it is still
    // true after the loop there were no classes and a short message is printed instead.
    bool first = true;
    for (const auto& [klass, rows] : RowsByClass(view.rows)) {
        html += ClassHtml(klass, rows, view, first);
        first = false;
    }
    if (first)
        html = QStringLiteral("<p><b>%1</b></p><p>Результатов нет.</p>")
                   .arg(TestTitle.toHtmlEscaped());
    return html;
}

} // namespace

QStringList TaskColumns() {
    // Six titles, in the same order as the cells of TaskRow; a change to one needs the same change
    // in the other.
    return {QStringLiteral("Задание"),
            QStringLiteral("Ответили"),
            QStringLiteral("Верно"),
            QStringLiteral("Доля верных"),
            QStringLiteral("Частый неверный вариант"),
            QStringLiteral("Выбрали его")};
}

QStringList TaskRow(std::size_t task, const TaskFigure& figure) {
    // Option 0 means that no wrong answer was chosen, so the last two cells become a dash and an
    // empty text.
    const bool wrong = figure.commonWrong != 0;
    // Tasks are numbered from 0 inside and from 1 on paper. A share of 0.667 shows as 67 %; a task
    // nobody answered shows a dash, not 0 %.
    return {QString::number(task + 1),
            QString::number(figure.answered),
            QString::number(figure.right),
            figure.answered == 0 ? QStringLiteral("—")
                                 : QStringLiteral("%1 %").arg(qRound(100 * figure.Share())),
            wrong ? QString::number(figure.commonWrong) : QStringLiteral("—"),
            wrong ? QString::number(figure.commonWrongCount) : QString()};
}

QString TasksNote(const TaskFigures& figures) {
    QString note =
        QStringLiteral("Учтено учеников: %1 из %2").arg(figures.withRecord).arg(figures.students);
    // The remark appears only when some students have no record; with 3 of 4 it explains the
    // missing one.
    if (figures.withRecord < figures.students)
        note += QStringLiteral(" (у остальных нет записи попытки)");
    return note;
}

void PaintPrintout(QPrinter& printer, const JournalView& view, Printout printout) {
    // QTextDocument::print keeps margins of 2 cm of its own (and numbers the
    // pages), so the printer adds none beyond what the device needs.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                      QPageLayout::Millimeter));
    QTextDocument document;
    QFont font = document.defaultFont();
    font.setPointSize(11);
    document.setDefaultFont(font);
    // The default style sheet applies only to HTML set afterwards, so it must come before setHtml.
    document.setDefaultStyleSheet(QStringLiteral("th { background: #e0e0e0; }"));
    // Any printout other than the journal is printed as the review of mistakes.
    document.setHtml(printout == Printout::Journal ? JournalHtml(view) : TasksHtml(view));
    document.print(&printer);
}

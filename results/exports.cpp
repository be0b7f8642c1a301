// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/exports.h"

#include "results/csv_export.h"
#include "results/results_model.h"

#include "platform/sysutils/exception.h"

#include <QFile>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include <xlsxwriter.h>

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The class list: one heading and table per class, in the order in which the
// classes first appear.
QString ClassListHtml(const std::vector<const LogEntry*>& entries) {
    QStringList order;
    QHash<QString, QString> rows;
    for (const LogEntry* entry : entries) {
        const LogRecord& r = entry->record;
        const QString klass = Text(r.klass);
        if (!rows.contains(klass))
            order << klass;
        rows[klass] += QStringLiteral("<tr><td>%1</td><td>%2</td><td align=right>%3</td>"
                                      "<td>%4</td></tr>")
                           .arg(Text(r.surname).toHtmlEscaped(), Text(r.name).toHtmlEscaped(),
                                CorrectText(r), Text(EntryNote(*entry)).toHtmlEscaped());
    }
    QString html = QStringLiteral("<h2>Результаты теста</h2>");
    for (const QString& klass : order) {
        html += QStringLiteral("<h3>%1</h3>")
                    .arg(klass.isEmpty() ? QStringLiteral("Без класса")
                                         : QStringLiteral("Класс %1").arg(klass.toHtmlEscaped()));
        html += QStringLiteral("<table border=1 cellspacing=0 cellpadding=3 width=100%>"
                               "<tr><th>Фамилия</th><th>Имя</th><th>Правильных ответов</th>"
                               "<th>Примечание</th></tr>") +
                rows[klass] + QStringLiteral("</table>");
    }
    return html;
}

[[noreturn]] void FailWriting(const QString& path, const QString& reason) {
    throw Exception(
        QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, reason).toStdString());
}

} // namespace

void WriteCsvFile(const QString& path, const std::vector<const LogEntry*>& entries) {
    std::string bytes = CsvStart();
    for (const LogEntry* entry : entries)
        bytes += CsvRow(*entry);
    // A new file in place of the old only once it is whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        FailWriting(path, file.errorString());
}

void WriteXlsxFile(const QString& path, const std::vector<const LogEntry*>& entries) {
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(name.constData());
    if (workbook == nullptr)
        FailWriting(path, QStringLiteral("нет памяти"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Результаты");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);

    // The headings are literals, so each view ends in a NUL.
    for (lxw_col_t column = 0; column < ExportColumns.size(); ++column)
        worksheet_write_string(sheet, 0, column, ExportColumns[column].data(), bold);
    lxw_row_t row = 1;
    for (const LogEntry* entry : entries) {
        const LogRecord& r = entry->record;
        worksheet_write_string(sheet, row, 0, r.klass.c_str(), nullptr);
        worksheet_write_string(sheet, row, 1, r.surname.c_str(), nullptr);
        worksheet_write_string(sheet, row, 2, r.name.c_str(), nullptr);
        if (r.outcome == Outcome::Score)
            worksheet_write_number(sheet, row, 3, r.correct, nullptr);
        if (const std::string_view finished = FinishedText(r); !finished.empty())
            worksheet_write_string(sheet, row, 4, finished.data(), nullptr);
        worksheet_write_string(sheet, row, 5, entry->file.c_str(), nullptr);
        worksheet_write_number(sheet, row, 6, static_cast<double>(entry->line), nullptr);
        worksheet_write_string(sheet, row, 7, r.text.c_str(), nullptr);
        ++row;
    }
    worksheet_autofilter(sheet, 0, 0, row - 1, ExportColumns.size() - 1);
    worksheet_freeze_panes(sheet, 1, 0);
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        FailWriting(path, QString::fromUtf8(lxw_strerror(error)));
}

void PrintClassList(QPrinter& printer, const std::vector<const LogEntry*>& entries) {
    QTextDocument document;
    document.setHtml(ClassListHtml(entries));
    document.print(&printer);
}

void WritePdfFile(const QString& path, const std::vector<const LogEntry*>& entries) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintClassList(printer, entries);
    if (printer.printerState() == QPrinter::Error)
        FailWriting(path, QStringLiteral("ошибка записи"));
}

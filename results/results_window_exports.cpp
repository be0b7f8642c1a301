// SPDX-License-Identifier: GPL-3.0-or-later
// The window's exports and printout: where to save (a name suggested with the
// class and the day), what the table in front shows, the saved path confirmed.
#include "results/results_window.h"

#include "ui_ResultsWindow.h"

#include "platform/sysutils/exception.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

QString ResultsWindow::SuggestedName(const QString& what, const QString& suffix) const {
    const QVariant klass = ui_->klassCombo->currentData();
    QString name = what;
    if (klass.isValid())
        name += QStringLiteral(" ") + klass.toString();
    name += QStringLiteral(" ") + QDate::currentDate().toString(Qt::ISODate);
    // A class typed with a slash or the like must not make a folder of the name.
    name.replace(u'/', u'_');
    return name + QStringLiteral(".") + suffix;
}

QString ResultsWindow::AskSavePath(const QString& caption, const QString& filter,
                                   const QString& name) {
    QFileDialog dialog(this, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QFileInfo(name).suffix());
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void ResultsWindow::ReportFailure(const QString& message) {
    QMessageBox::warning(this, windowTitle(), message);
}

void ResultsWindow::Export(const QString& caption, const QString& filter, const QString& name,
                           const std::function<void(const QString&)>& write) {
    const QString path = AskSavePath(caption, filter, name);
    if (path.isEmpty())
        return;
    try {
        write(path);
        saved_->setText(QStringLiteral("Сохранено: %1").arg(QDir::toNativeSeparators(path)));
    } catch (const Exception& e) {
        ReportFailure(QString::fromUtf8(e.what()));
    }
}

// Every attempt with their tab in front, else the journal.
void ResultsWindow::ExportCsv() {
    const JournalView view = VisibleJournal();
    const bool journal = !LinesShown();
    Export(QStringLiteral("Экспорт в CSV"), QStringLiteral("Таблица CSV (*.csv)"),
           SuggestedName(journal ? QStringLiteral("журнал") : QStringLiteral("попытки"),
                         QStringLiteral("csv")),
           [&](const QString& path) {
               journal ? WriteJournalCsvFile(path, view) : WriteAttemptsCsvFile(path, view);
           });
}

void ResultsWindow::ExportXlsx() {
    const JournalView view = VisibleJournal();
    Export(QStringLiteral("Экспорт в XLSX"), QStringLiteral("Книга Excel (*.xlsx)"),
           SuggestedName(QStringLiteral("журнал"), QStringLiteral("xlsx")),
           [&](const QString& path) { WriteXlsxFile(path, view); });
}

// The review of mistakes with the tasks in front, else the journal.
void ResultsWindow::ExportPdf() {
    const JournalView view = VisibleJournal();
    const Printout printout = TasksShown() ? Printout::Tasks : Printout::Journal;
    Export(QStringLiteral("Экспорт в PDF"), QStringLiteral("Документ PDF (*.pdf)"),
           SuggestedName(printout == Printout::Tasks ? QStringLiteral("разбор ошибок")
                                                     : QStringLiteral("журнал"),
                         QStringLiteral("pdf")),
           [&](const QString& path) { WritePdfFile(path, view, printout); });
}

void ResultsWindow::PrintList() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Print(printer, VisibleJournal(), TasksShown() ? Printout::Tasks : Printout::Journal);
}

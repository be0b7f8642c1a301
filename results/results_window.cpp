// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/results_window.h"

#include "results/exports.h"
#include "results/log_folder.h"
#include "results/screen_fit.h"
#include "results/sort_menu.h"
#include "results/summary.h"
#include "results/window_keys.h"
#include "ui_ResultsWindow.h"

#include "platform/sysutils/exception.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

const QString AllClasses = QStringLiteral("Все классы");

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString PathOf(const LogSource& source) {
    return QFile::decodeName(QByteArray::fromStdString(source.path));
}

QString ClassName(const QString& klass) {
    return klass.isEmpty() ? QStringLiteral("(без класса)") : klass;
}

QString Figure(const ClassSummary& s, double value) {
    return s.finished == 0 ? QStringLiteral("—")
                           : QLocale(QLocale::Russian).toString(value, 'f', 1);
}

QList<QStandardItem*> SummaryRow(const QString& name, const ClassSummary& s) {
    QList<QStandardItem*> row;
    for (const QString& text :
         {name, QString::number(s.tests), QString::number(s.finished),
          QString::number(s.notFinished), Figure(s, s.mean), Figure(s, s.median)})
        row << new QStandardItem(text);
    return row;
}

} // namespace

ResultsWindow::ResultsWindow(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::ResultsWindow>()) {
    ui_->setupUi(this);
    filter_.setSourceModel(&model_);
    ui_->resultsTable->setModel(&filter_);
    ui_->resultsTable->sortByColumn(ResultsModel::Klass, Qt::AscendingOrder);
    ui_->resultsTable->horizontalHeader()->setStretchLastSection(true);
    ui_->resultsTable->verticalHeader()->hide();
    // Rows as high as their text needs, not the style's roomier default, so that
    // the table shows as many as it can.
    ui_->resultsTable->verticalHeader()->setMinimumSectionSize(0);
    ui_->resultsTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    summary_.setHorizontalHeaderLabels({QStringLiteral("Класс"), QStringLiteral("Тестов"),
                                        QStringLiteral("Завершено"), QStringLiteral("Не завершено"),
                                        QStringLiteral("Среднее"), QStringLiteral("Медиана")});
    ui_->summaryTable->setModel(&summary_);
    ui_->summaryTable->verticalHeader()->hide();
    ui_->summaryTable->horizontalHeader()->setStretchLastSection(true);
    ui_->klassCombo->addItem(AllClasses);
    // A label rather than the bar's own message, which a menu's hover clears.
    status_ = new QLabel(ui_->statusBar);
    status_->setObjectName(QStringLiteral("statusLabel"));
    status_->setAccessibleName(QStringLiteral("Открытые журналы"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ui_->statusBar->addWidget(status_, 1);
    connect(&watcher_, &LogWatcher::Changed, this, &ResultsWindow::Reload);
    // Another class starts at its first row, not where the last one was left.
    connect(ui_->klassCombo, &QComboBox::currentIndexChanged, ui_->resultsTable,
            &QTableView::scrollToTop);
    connect(ui_->actionFind, &QAction::triggered, ui_->textEdit, [this] {
        ui_->textEdit->setFocus(Qt::ShortcutFocusReason);
        ui_->textEdit->selectAll();
    });
    AttachSortMenu(ui_->menuSort, ui_->resultsTable);
    new WindowKeys(this);
    FitToScreen(*this);
}

ResultsWindow::~ResultsWindow() = default;

void ResultsWindow::OpenLogs(std::vector<LogSource> sources) {
    sources_ = std::move(sources);
    QStringList paths;
    for (const LogSource& source : sources_)
        paths << PathOf(source);
    watcher_.Watch(paths);
    Reload();
    ui_->resultsTable->resizeColumnsToContents();
}

void ResultsWindow::Reload() {
    // The row the teacher is on stays current: a line keeps its file and number
    // as the log grows.
    const QModelIndex current = filter_.mapToSource(ui_->resultsTable->currentIndex());
    std::optional<std::pair<std::string, std::size_t>> kept;
    if (current.isValid())
        kept.emplace(model_.EntryAt(current.row()).file, model_.EntryAt(current.row()).line);

    // A log not made yet (no test taken on this account so far) is no failure.
    std::vector<LogSource> present;
    QStringList names;
    for (const LogSource& source : sources_) {
        std::error_code error;
        if (std::filesystem::status(source.path, error).type() ==
                std::filesystem::file_type::not_found &&
            error == std::errc::no_such_file_or_directory) {
            names << QStringLiteral("%1 (результатов пока нет)").arg(Text(source.file));
        } else {
            present.push_back(source);
            names << Text(source.file);
        }
    }
    LoadedLogs logs = ReadLogs(present);
    model_.SetEntries(std::move(logs.entries));
    ShowClasses();
    ShowSummary();
    for (int row = 0; kept && row < model_.rowCount(); ++row) {
        const LogEntry& entry = model_.EntryAt(row);
        if (entry.file == kept->first && entry.line == kept->second) {
            ui_->resultsTable->setCurrentIndex(
                filter_.mapFromSource(model_.index(row, current.column())));
            break;
        }
    }
    QString status = QStringLiteral("Открыто: %1").arg(names.join(QStringLiteral(", ")));
    for (const std::string& error : logs.errors)
        status += QStringLiteral(" — не прочитан: ") + Text(error);
    status_->setText(status);
}

void ResultsWindow::ApplyFilter() {
    const QVariant klass = ui_->klassCombo->currentData();
    filter_.SetFilter(klass.isValid() ? std::optional(klass.toString()) : std::nullopt,
                      ui_->textEdit->text());
    ShowSummary();
}

std::vector<const LogEntry*> ResultsWindow::VisibleEntries() const {
    std::vector<const LogEntry*> entries;
    for (int row = 0; row < filter_.rowCount(); ++row)
        entries.push_back(&model_.EntryAt(filter_.mapToSource(filter_.index(row, 0)).row()));
    return entries;
}

// The class list of the filter, kept on the class chosen while it still exists.
void ResultsWindow::ShowClasses() {
    QStringList classes;
    for (const LogEntry& entry : model_.Entries())
        if (entry.record.form != LineForm::Unsplit && !classes.contains(Text(entry.record.klass)))
            classes << Text(entry.record.klass);
    std::sort(classes.begin(), classes.end(), NaturalCollator());

    const QVariant chosen = ui_->klassCombo->currentData();
    const QSignalBlocker blocker(ui_->klassCombo);
    ui_->klassCombo->clear();
    ui_->klassCombo->addItem(AllClasses);
    for (const QString& klass : classes)
        ui_->klassCombo->addItem(ClassName(klass), klass);
    const int index = chosen.isValid() ? ui_->klassCombo->findData(chosen) : 0;
    ui_->klassCombo->setCurrentIndex(std::max(index, 0));
    if (index < 0)
        ApplyFilter();
}

// The figures of the rows shown: one line per class and one for all of them, and
// the chart of all of them.
void ResultsWindow::ShowSummary() {
    const std::vector<const LogEntry*> entries = VisibleEntries();
    std::vector<ClassSummary> classes = SummarizeByClass(entries);
    const QCollator collator = NaturalCollator();
    std::sort(classes.begin(), classes.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(Text(a.klass), Text(b.klass)) < 0;
    });
    summary_.removeRows(0, summary_.rowCount());
    for (const ClassSummary& s : classes)
        summary_.appendRow(SummaryRow(ClassName(Text(s.klass)), s));
    const ClassSummary all = Summarize({}, entries);
    if (classes.size() != 1)
        summary_.appendRow(SummaryRow(AllClasses, all));
    ui_->summaryTable->resizeColumnsToContents();

    const QString caption =
        classes.size() == 1 ? QStringLiteral("Класс %1").arg(Text(classes[0].klass)) : AllClasses;
    ui_->chart->SetCounts(all.byCount, caption);
    ui_->countLabel->setText(
        QStringLiteral("Показано строк: %1 из %2").arg(entries.size()).arg(model_.rowCount()));
}

void ResultsWindow::OpenFiles() {
    // The dialog starts where the first log shown lives.
    const QString near =
        sources_.empty() ? QString() : QFileInfo(PathOf(sources_[0])).absolutePath();
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Открыть журналы"), near,
        QStringLiteral("Журналы результатов (*.txt *.TXT);;Все файлы (*)"));
    if (paths.isEmpty())
        return;
    std::vector<LogSource> sources;
    for (const QString& path : paths)
        sources.push_back({QFile::encodeName(path).toStdString(), path.toStdString()});
    OpenLogs(std::move(sources));
}

void ResultsWindow::OpenFolder() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Открыть папку с журналами"));
    if (folder.isEmpty())
        return;
    std::vector<LogSource> sources = LogsInFolder(folder);
    if (sources.empty()) {
        ReportFailure(QStringLiteral("В папке «%1» нет журналов (файлов res.txt).").arg(folder));
        return;
    }
    OpenLogs(std::move(sources));
}

QString ResultsWindow::AskSavePath(const QString& caption, const QString& filter,
                                   const QString& suffix) {
    QFileDialog dialog(this, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QStringLiteral("результаты.") + suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void ResultsWindow::ReportFailure(const QString& message) {
    QMessageBox::warning(this, windowTitle(), message);
}

void ResultsWindow::ExportAs(const QString& format, const QString& filter, const QString& suffix,
                             ExportWriter write) {
    const QString path = AskSavePath(QStringLiteral("Экспорт в %1").arg(format), filter, suffix);
    if (path.isEmpty())
        return;
    try {
        write(path, VisibleEntries());
    } catch (const Exception& e) {
        ReportFailure(QString::fromUtf8(e.what()));
    }
}

void ResultsWindow::ExportCsv() {
    ExportAs(QStringLiteral("CSV"), QStringLiteral("Таблица CSV (*.csv)"), QStringLiteral("csv"),
             WriteCsvFile);
}

void ResultsWindow::ExportXlsx() {
    ExportAs(QStringLiteral("XLSX"), QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("xlsx"),
             WriteXlsxFile);
}

void ResultsWindow::ExportPdf() {
    ExportAs(QStringLiteral("PDF"), QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf"),
             WritePdfFile);
}

void ResultsWindow::PrintList() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintClassList(printer, VisibleEntries());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/results_window.h"

#include "results/attempt_records.h"
#include "results/held_entries.h"
#include "results/journal_csv.h"
#include "results/log_folder.h"
#include "results/mark_scale_dialog.h"
#include "ui_ResultsWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString CountedKey = QStringLiteral("journal/attempt");
const QString ScaleKey = QStringLiteral("journal/marks");

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A path holds the file system's own bytes, which decodeName turns into text; Text() is for UTF-8,
// such as the names shown.
QString PathOf(const LogSource& source) {
    return QFile::decodeName(QByteArray::fromStdString(source.path));
}

} // namespace

ResultsWindow::ResultsWindow(QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::ResultsWindow>()) {
    ui_->setupUi(this);
    filter_.setSourceModel(&model_);
    ui_->resultsTable->setModel(&filter_);
    ui_->resultsTable->sortByColumn(ResultsModel::Klass, Qt::AscendingOrder);
    journalOrder_.setSourceModel(&journal_);
    // The journal sorts by what its model gives under UserRole, not by the text in the cells.
    journalOrder_.setSortRole(Qt::UserRole);
    ui_->journalTable->setModel(&journalOrder_);
    ui_->journalTable->sortByColumn(JournalModel::Klass, Qt::AscendingOrder);
    ui_->studentTable->setModel(&student_);
    ui_->tasksTable->setModel(&tasks_);
    ui_->tasksTable->verticalHeader()->hide();
    for (QTableView* table : {ui_->resultsTable, ui_->journalTable, ui_->studentTable}) {
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
    }
    ui_->journalSplitter->setStretchFactor(0, 3);
    ui_->journalSplitter->setStretchFactor(1, 1);
    ui_->splitter->setStretchFactor(0, 3);
    ui_->splitter->setStretchFactor(1, 1);
    summary_.setHorizontalHeaderLabels(
        {QStringLiteral("Класс"), QStringLiteral("Учеников"), QStringLiteral("С результатом"),
         QStringLiteral("Только незавершённые"), QStringLiteral("Без попыток"),
         QStringLiteral("Попыток"), QStringLiteral("«5»"), QStringLiteral("«4»"),
         QStringLiteral("«3»"), QStringLiteral("«2»"), QStringLiteral("Средняя отметка")});
    ui_->summaryTable->setModel(&summary_);
    ui_->summaryTable->verticalHeader()->hide();
    ui_->summaryTable->horizontalHeader()->setStretchLastSection(true);
    // This item carries no data, unlike the class items; CurrentFilter and ShowClasses tell "all
    // classes" by that.
    ui_->klassCombo->addItem(AllClasses());
    ui_->fromDate->setDate(QDate::currentDate());
    ui_->toDate->setDate(QDate::currentDate());

    // The teacher's choices from the last time.
    const QSettings settings;
    // A setting that is absent or doesn't read falls back to the default, here and for the scale.
    counted_ = CountedAttemptFromText(settings.value(CountedKey).toString().toStdString())
                   .value_or(CountedAttempt::Best);
    scale_ = MarkScale::FromText(settings.value(ScaleKey).toString().toStdString())
                 .value_or(MarkScale());
    {
        const QSignalBlocker blocker(ui_->countedCombo);
        // The index is the enum's value, and ChooseCounted casts it back, so the combo's items
        // must stand in the order of CountedAttempt.
        ui_->countedCombo->setCurrentIndex(static_cast<int>(counted_));
    }

    // A label rather than the bar's own message, which a menu's hover clears.
    status_ = new QLabel(ui_->statusBar);
    status_->setObjectName(QStringLiteral("statusLabel"));
    status_->setAccessibleName(QStringLiteral("Открытые журналы"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ui_->statusBar->addWidget(status_, 1);
    saved_ = new QLabel(ui_->statusBar);
    saved_->setObjectName(QStringLiteral("savedLabel"));
    saved_->setAccessibleName(QStringLiteral("Последнее сообщение"));
    saved_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ui_->statusBar->addPermanentWidget(saved_);
    // The class list of the last time; one moved away since is said, not asked about.
    saved_->setText(RestoreRoster());
    connect(&watcher_, &LogWatcher::Changed, this, &ResultsWindow::Reload);
    connect(&reading_, &QFutureWatcherBase::finished, this, &ResultsWindow::ShowReading);
    // Must come after setModel above, which gives the table a new selection model; a connection to
    // the earlier one would hear nothing.
    connect(ui_->journalTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ResultsWindow::ShowStudent);
    SetUpKeysAndRoom();
}

ResultsWindow::~ResultsWindow() {
    // Work started by QtConcurrent::run can't be cancelled, so closing the window during a reading
    // takes until that reading ends.
    reading_.waitForFinished();
}

const QString& ResultsWindow::AllClasses() {
    static const QString text = QStringLiteral("Все классы");
    return text;
}

QString ResultsWindow::ClassName(const std::string& klass) {
    return klass.empty() ? QStringLiteral("(без класса)") : QString::fromStdString(klass);
}

void ResultsWindow::OpenLogs(std::vector<LogSource> sources) {
    sources_ = std::move(sources);
    // A new reader for each set of logs: it starts with nothing read, and ShowReading compares the
    // pointer to recognise a reading begun for the earlier set. That reading keeps the old reader
    // alive through its own shared pointer.
    reader_ = std::make_shared<LogReader>();
    QStringList paths;
    // The record file too: a test adds its record after its line, so that a
    // reading between the two shows the line without it until the record comes.
    for (const LogSource& source : sources_)
        paths << PathOf(source)
              << QFile::decodeName(QByteArray::fromStdString(AttemptRecordPath(source.path)));
    // A result held on this machine, or delivered, changes its directory.
    for (const std::string& directory : HeldResultDirectories())
        paths << QFile::decodeName(QByteArray::fromStdString(directory));
    // The watch begins before the reading, so that a log changed while it is being read is noticed
    // and read again.
    watcher_.Watch(paths);
    fitColumns_ = true;
    Reload();
}

void ResultsWindow::Reload() {
    // One reading at a time, as the reader reads on from the last one; a change
    // meanwhile is read once that one is shown.
    if (busy_) {
        readAgain_ = true;
        return;
    }
    busy_ = true;
    readAgain_ = false;
    // A log not made yet (no test taken on this account so far) is no failure.
    std::vector<LogSource> present;
    QStringList names;
    for (const LogSource& source : sources_) {
        if (LogNotMadeYet(source.path)) {
            names << QStringLiteral("%1 (результатов пока нет)").arg(Text(source.file));
        } else {
            // Only logs that exist go to the reader, so one not made yet is named in the status
            // bar but gives no error.
            present.push_back(source);
            names << Text(source.file);
        }
    }
    // The reader reads on from what it read before, which stays shown till then;
    // the held rows are not a log's and are made anew.
    std::vector<LogEntry> before;
    before.reserve(model_.Entries().size());
    std::copy_if(model_.Entries().begin(), model_.Entries().end(), std::back_inserter(before),
                 [](const LogEntry& entry) { return entry.line != 0; });
    auto reading = std::make_shared<Reading>();
    reading->reader = reader_;
    reading->names = names.join(QStringLiteral(", "));
    // The lambda runs on another thread, so it takes copies and shared pointers and leaves the
    // window's members alone. It is mutable so that the old entries can be moved on to the reader.
    reading_.setFuture(QtConcurrent::run([reading, present = std::move(present), sources = sources_,
                                          before = std::move(before)]() mutable {
        // What this machine holds is read before the logs: a line delivered in
        // between is then in the log, where its held copy is known for it.
        const std::vector<HeldResult> held = ReadHeldResults();
        reading->logs = reading->reader->Read(present, std::move(before));
        AddHeldEntries(reading->logs, held, sources);
        return reading;
    }));
    status_->setText(QStringLiteral("Чтение журналов…"));
}

void ResultsWindow::ShowReading() {
    const std::shared_ptr<Reading> reading = reading_.result();
    // Cleared before either Reload below, which would otherwise only set readAgain_ and start
    // nothing.
    busy_ = false;
    // A reading of logs since replaced by others is not shown.
    if (reading->reader != reader_) {
        // The sources are by now the new ones, so this reads what OpenLogs asked for while the old
        // reading ran.
        Reload();
        return;
    }
    // The row the teacher is on stays current: a line keeps its file and number
    // as the log grows.
    const QModelIndex current = filter_.mapToSource(ui_->resultsTable->currentIndex());
    // Copied out as values, since SetEntries is about to replace the entry and reset the current
    // index.
    std::optional<std::pair<std::string, std::size_t>> kept;
    if (current.isValid())
        kept.emplace(model_.EntryAt(current.row()).File(), model_.EntryAt(current.row()).line);
    LoadedLogs& logs = reading->logs;
    // The journal's rows point at entries of the model, and these are replaced here. The journal
    // must be rebuilt, as ApplyFilter does below, before anything reads a student's attempts
    // again.
    model_.SetEntries(std::move(logs.entries));
    // The entries shown till now were held while reading; their texts go now.
    reader_->Forget();
    // The classes come before the filter: if the chosen class is gone, the combo falls back to all
    // classes, and CurrentFilter reads the combo.
    ShowClasses();
    ApplyFilter();
    for (int row = 0; kept && row < model_.rowCount(); ++row) {
        const LogEntry& entry = model_.EntryAt(row);
        if (entry.line == kept->second && entry.File() == kept->first) {
            // If the filter now hides the row, mapFromSource gives an invalid index and no row is
            // current.
            ui_->resultsTable->setCurrentIndex(
                filter_.mapFromSource(model_.index(row, current.column())));
            break;
        }
    }
    QString status = QStringLiteral("Открыто: %1").arg(reading->names);
    const auto shownHeld = std::count_if(model_.Entries().begin(), model_.Entries().end(), IsHeld);
    if (shownHeld > 0)
        status += QStringLiteral(" — %1: %2").arg(Text(std::string(HeldNote))).arg(shownHeld);
    for (const std::string& error : logs.errors)
        status += QStringLiteral(" — не прочитан: ") + Text(error);
    status_->setText(status);
    // Only the first reading after OpenLogs fits the columns, so widths the teacher has set since
    // survive later readings.
    if (fitColumns_) {
        fitColumns_ = false;
        ui_->resultsTable->resizeColumnsToContents();
        ui_->journalTable->resizeColumnsToContents();
    }
    emit LogsShown();
    // Changes that came during the reading are taken up together by one more reading, after this
    // one is on screen.
    if (readAgain_)
        Reload();
}

EntryFilter ResultsWindow::CurrentFilter() const {
    EntryFilter filter;
    // A class without a name can be chosen too: its item has data, if an empty text, while "all
    // classes" has none and leaves the filter open.
    if (const QVariant klass = ui_->klassCombo->currentData(); klass.isValid())
        filter.klass = klass.toString().toStdString();
    filter.text = FoldName(ui_->textEdit->text().toStdString());
    const QDate today = QDate::currentDate();
    QDate from, to;
    // The cases are positions in the combo, so its items must keep their order. For an index
    // without a case both dates stay invalid and set no bound.
    switch (ui_->datesCombo->currentIndex()) {
    case 1:
        from = to = today;
        break;
    case 2:
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so this is the Monday of the current
        // week: a Wednesday goes back 1 - 3 = -2 days, a Sunday -6. Six days on is Sunday.
        from = today.addDays(1 - today.dayOfWeek());
        to = from.addDays(6);
        break;
    case 3:
        from = ui_->fromDate->date();
        to = ui_->toDate->date();
        break;
    }
    if (from.isValid())
        filter.from = from.toString(Qt::ISODate).toStdString();
    if (to.isValid())
        filter.to = to.toString(Qt::ISODate).toStdString();
    return filter;
}

void ResultsWindow::ApplyFilter() {
    const bool range = ui_->datesCombo->currentIndex() == 3;
    ui_->fromDate->setEnabled(range);
    ui_->toDate->setEnabled(range);
    filter_.SetFilter(CurrentFilter());
    ShowJournal();
    ShowSummary();
    ShowTasks();
}

void ResultsWindow::ChooseCounted() {
    counted_ = static_cast<CountedAttempt>(ui_->countedCombo->currentIndex());
    // Stored as text and not as the index, in the form the constructor reads back.
    QSettings().setValue(CountedKey, Text(std::string(CountedAttemptText(counted_))));
    ApplyFilter();
}

void ResultsWindow::ShowJournalTab() {
    ui_->views->setCurrentWidget(ui_->journalTab);
    ui_->journalTable->setFocus();
}

void ResultsWindow::ShowLinesTab() {
    ui_->views->setCurrentWidget(ui_->linesTab);
    ui_->resultsTable->setFocus();
}

void ResultsWindow::ShowTasksTab() {
    ui_->views->setCurrentWidget(ui_->tasksTab);
    ui_->tasksTable->setFocus();
}

void ResultsWindow::EditMarkScale() {
    MarkScaleDialog dialog(scale_, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Scale().Valid())
        return;
    scale_ = dialog.Scale();
    QSettings().setValue(ScaleKey, Text(scale_.ToText()));
    // The marks are worked out as the journal is built, so a new scale needs the whole journal
    // made again, not just repainted.
    ApplyFilter();
}

// The journal of the lines the filter keeps, the student the teacher was on
// still current.
void ResultsWindow::ShowJournal() {
    std::string kept;
    // The student is remembered by key, as the row number may belong to someone else once the
    // journal is rebuilt.
    if (const QModelIndex current = journalOrder_.mapToSource(ui_->journalTable->currentIndex());
        current.isValid())
        kept = journal_.RowAt(current.row()).key;
    std::vector<const LogEntry*> entries;
    const EntryFilter filter = CurrentFilter();
    for (const LogEntry& entry : model_.Entries())
        if (filter.Accepts(entry))
            entries.push_back(&entry);
    // The entries are passed as pointers into the model, so the journal is good only until the
    // next SetEntries.
    journal_.SetJournal(BuildJournal(entries, counted_, scale_, ShownRoster()));
    for (int row = 0; !kept.empty() && row < journal_.rowCount(); ++row)
        if (journal_.RowAt(row).key == kept)
            ui_->journalTable->setCurrentIndex(journalOrder_.mapFromSource(journal_.index(row, 0)));
    // Called directly, as the selection's signal can't be relied on here: if the student is no
    // longer in the journal, no row is made current, and the old attempts would stay on show.
    ShowStudent();
}

// The pointer leads into the journal model and is good until the next SetJournal; it is null when
// no row is current.
const JournalRow* ResultsWindow::CurrentStudent() const {
    const QModelIndex current = journalOrder_.mapToSource(ui_->journalTable->currentIndex());
    return current.isValid() ? &journal_.RowAt(current.row()) : nullptr;
}

// Every attempt of the student the journal is on, under it.
void ResultsWindow::ShowStudent() {
    student_.clear();
    QStringList header;
    for (const std::string_view title : AttemptColumns)
        header << QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    // clear() takes the headers away too, so they are set each time, even when no student follows.
    student_.setHorizontalHeaderLabels(header);
    const JournalRow* row = CurrentStudent();
    if (row == nullptr)
        return;
    for (const LogEntry* entry : row->attempts) {
        QList<QStandardItem*> items;
        for (const std::string& field : AttemptFields(*entry, scale_))
            items << new QStandardItem(Text(field));
        // The model takes ownership of the items.
        student_.appendRow(items);
    }
    ui_->studentTable->resizeColumnsToContents();
}

bool ResultsWindow::TasksShown() const {
    return ui_->views->currentWidget() == ui_->tasksTab;
}

bool ResultsWindow::LinesShown() const {
    return ui_->views->currentWidget() == ui_->linesTab;
}

std::vector<const LogEntry*> ResultsWindow::VisibleEntries() const {
    std::vector<const LogEntry*> entries;
    // Walks the proxy and not the model, so the entries come filtered and in the order on screen.
    // The pointers hold until the next SetEntries.
    for (int row = 0; row < filter_.rowCount(); ++row)
        entries.push_back(&model_.EntryAt(filter_.mapToSource(filter_.index(row, 0)).row()));
    return entries;
}

JournalView ResultsWindow::VisibleJournal() const {
    JournalView view;
    for (int row = 0; row < journalOrder_.rowCount(); ++row)
        view.rows.push_back(
            &journal_.RowAt(journalOrder_.mapToSource(journalOrder_.index(row, 0)).row()));
    view.entries = VisibleEntries();
    view.closedBeforeRegistration = journal_.Rows().closedBeforeRegistration;
    view.scale = scale_;
    return view;
}

// The class list of the filter, kept on the class chosen while it still exists.
void ResultsWindow::ShowClasses() {
    std::vector<std::string> classes;
    for (const LogEntry& entry : model_.Entries())
        if (entry.IsStudent() &&
            std::find(classes.begin(), classes.end(), entry.Identity().klass) == classes.end())
            classes.push_back(entry.Identity().klass);
    // Classes of the roster are added so that one with no attempts yet can be chosen.
    for (const RosterStudent& student : roster_.students)
        if (std::find(classes.begin(), classes.end(), student.klass) == classes.end())
            classes.push_back(student.klass);
    std::sort(classes.begin(), classes.end(),
              [](const auto& a, const auto& b) { return CompareClasses(a, b) < 0; });

    // Read before clear() drops the items. The signals are blocked next, as emptying and refilling
    // the combo is no choice of the teacher's.
    const QVariant chosen = ui_->klassCombo->currentData();
    const QSignalBlocker blocker(ui_->klassCombo);
    ui_->klassCombo->clear();
    ui_->klassCombo->addItem(AllClasses());
    for (const std::string& klass : classes)
        ui_->klassCombo->addItem(ClassName(klass), Text(klass));
    // findData gives -1 for a class that no longer exists, which max turns into 0, the item for
    // all classes.
    const int index = chosen.isValid() ? ui_->klassCombo->findData(chosen) : 0;
    ui_->klassCombo->setCurrentIndex(std::max(index, 0));
}

void ResultsWindow::OpenFiles() {
    // The dialog starts where the first log shown lives.
    const QString near =
        sources_.empty() ? QString() : QFileInfo(PathOf(sources_[0])).absolutePath();
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Открыть журналы"), near,
        QStringLiteral("Журналы результатов (*.txt *.TXT);;Все файлы (*)"));
    // A cancelled dialog gives an empty list, and the logs already open stay as they are.
    if (paths.isEmpty())
        return;
    std::vector<LogSource> sources;
    for (const QString& path : paths)
        sources.push_back({QFile::encodeName(path).toStdString(), path.toStdString()});
    // Each source has its path in the file system's encoding, which PathOf decodes again, and
    // beside it the same name in UTF-8 for showing.
    OpenLogs(std::move(sources));
}

void ResultsWindow::OpenFolder() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Открыть папку с журналами"));
    if (folder.isEmpty())
        return;
    std::vector<LogSource> sources = LogsInFolder(folder);
    // A folder without logs is reported and the logs already open are kept, rather than replaced
    // by an empty window.
    if (sources.empty()) {
        ReportFailure(QStringLiteral("В папке «%1» нет журналов (файлов res.txt).").arg(folder));
        return;
    }
    OpenLogs(std::move(sources));
}

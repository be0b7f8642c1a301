// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window on Qt's offscreen platform, used as the teacher would:
// two logs opened, sorted and filtered, the view exported, and the log watched
// while fiztest's own append adds a line. File dialogs are answered from a timer.
#include "results/attempt_records.h"
#include "results/bar_chart.h"
#include "results/combo_box_reading.h"
#include "results/exports.h"
#include "results/journal_model.h"
#include "results/results_model.h"
#include "results/results_window.h"

#include "engine/log/held_results.h"
#include "engine/log/result_log.h"
#include "platform/sysutils/codepage.h"
#include "platform/sysutils/exception.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include <xlsxwriter.h>

namespace {

// Takes UTF-8 text and writes it as Windows-1251 bytes, replacing whatever the file held. The file
// is opened without the text flag, so the CR LF or LF given in a test reaches the disk as it
// stands. A failed QVERIFY here records the failure and leaves this helper, while the test slot
// that called it goes on.
void WriteFile(const QString& path, const QString& utf8Text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(Utf8ToCp1251(utf8Text.toStdString())));
}

// Gives the raw bytes, with no decoding. A file that can't be opened reads as an empty array, so a
// missing export fails the caller's comparison.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The table's column as shown, top to bottom.
QStringList Column(const QTableView* table, int column) {
    // Reads the model the view itself holds, so sorting and filtering show in the result: a
    // filtered row is absent and the rest come in the order on screen. toString() turns figures
    // into text, which is why expected values are strings such as "5".
    QStringList texts;
    const QAbstractItemModel* model = table->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// Runs the action while the file dialog it opens is answered in `directory` with
// the name it suggests.
void AnsweringFileDialog(const QString& directory, const std::function<void()>& action) {
    // The action blocks in the dialog's own event loop, so the answer has to come from a timer
    // started before it. The timer lives on the stack: it stops when the action returns, and the
    // references its lambda holds don't outlive the call.
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // No modal widget yet, or one of another kind, gives null here and the next tick, 20 ms
        // later, tries again. A dialog that stays open after an accept is tried again in the same
        // way.
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->setDirectory(directory);
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    timer.start();
    action();
}

// Where across its cell the table's delegate draws the text of a cell.
Qt::Alignment DrawnAlignment(const QTableView* table, int column) {
    // initStyleOption() is protected in Qt's delegate; the using-declaration opens it to this
    // function. It fills the option from the model's roles, as painting does.
    struct Delegate : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    } delegate;
    QStyleOptionViewItem option;
    // Row 0 stands for the whole column, so the table must hold at least one row when this is
    // called.
    delegate.initStyleOption(&option, table->model()->index(0, column));
    // The mask drops the vertical part: right together with vertically centred compares equal to
    // Qt::AlignRight.
    return option.displayAlignment & Qt::AlignHorizontal_Mask;
}

} // namespace

// QtTest runs the private slots in the order they are declared and calls init() before and
// cleanup() after each test. Every test so begins with a new folder, two small logs, empty
// settings and a window without logs opened by the test, and may rely on nothing an earlier one
// left.
class ResultsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensTwoLogsSortedByClassThenSurname();
    void sortsAndFiltersAndSumsUpWhatItShows();
    void exportsWhatTheViewShows();
    void exportsThatCannotBeWrittenSayWhy();
    void followsTheLogWhileFiztestAppends();
    void opensTheLogsOfAFolderAndItsSubfoldersOnly();
    void saysOfAMissingLogThatItHasNoResultsYet();
    void readsOffItsThreadAndShowsOnlyTheLogsOpenedLast();
    void everyControlIsNamedForScreenReaders();
    void aComboBoxIsReadByItsNameWithItsItemAsValue();
    void showsOneRowPerStudentWithTheMarkAndTheAttemptsUnderIt();
    void figuresStandAtTheRightOfTheirColumns();
    void keepsTheTeachersChoicesAndFiltersByDate();
    void showsWhoOfTheClassListHasNoAttemptAndLinksAMisspelling();
    void showsResultsHeldOnThisMachineUntilTheyAreInTheLog();
    void showsALongLineCutShort();

private:
    // Opens the logs and waits till they are shown.
    void Open(std::vector<LogSource> sources) {
        // The logs are read off the window's thread, so the tables aren't filled when OpenLogs()
        // returns. The spy must exist before that call to be sure of catching the signal; the wait
        // then runs the event loop for up to ten seconds.
        QSignalSpy shown(window_.get(), &ResultsWindow::LogsShown);
        window_->OpenLogs(std::move(sources));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    }
    // Controls are found by object name, and an unknown name gives null. The tests use the
    // pointers unchecked, so renaming a control in the window means renaming it here too.
    QAction* Action(const char* name) const { return window_->findChild<QAction*>(name); }
    QTableView* Table() const { return window_->findChild<QTableView*>("resultsTable"); }
    QComboBox* KlassCombo() const { return window_->findChild<QComboBox*>("klassCombo"); }

    // Declared before the window, so that destruction in reverse order takes the window down while
    // its folder still exists; cleanup() keeps the same order.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ResultsWindow> window_;
    QString pc1_, pc2_;
};

// The order matters: settings path, environment and log files are all in place before the window
// is constructed at the end, as a window may read them from its constructor on.
void ResultsWindowTest::init() {
    // The teacher's settings in a place of this run's own: another build tree
    // may run the same test at the same moment.
    QStandardPaths::setTestModeEnabled(true);
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // A QSettings built without arguments uses the native format and the user scope, the pair
    // redirected here. The clear() below therefore empties this run's settings and not those of
    // the person running the test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->filePath("settings"));
    QSettings().clear();
    qputenv("FIZTEST_DRIVE_C", dir_->path().toUtf8());
    // No results held on this machine but the test's own.
    qputenv("FIZTEST_SPOOL", dir_->filePath("spool").toUtf8());
    // The base folder for state files under the XDG convention, moved into the test's folder so
    // that nothing is read from or left in the real one.
    qputenv("XDG_STATE_HOME", dir_->filePath("state").toUtf8());
    pc1_ = dir_->filePath("pc1.txt");
    pc2_ = dir_->filePath("pc2.txt");
    // Six lines of five students over the two logs: Иванов Пётр 7А stands in both, with 5 and 6,
    // and Петрова has only an unfinished test. Many expected counts below rest on this. The first
    // log breaks its lines with CR LF and the second with LF, so both forms reach the window.
    WriteFile(pc1_, "Сидоров Иван 10Б -- 7\r\n"
                    "Иванов Пётр 7А -- 5\r\n"
                    "Петрова Анна 7А -- test fail\r\n");
    WriteFile(pc2_, "Абрамов Лев 7А -- 2\n"
                    "Иванов Пётр 7А -- 6\n"
                    "Яковлева Ия 5В -- 4\n");
    InstallComboBoxReading(); // as the program does, before its window
    window_ = std::make_unique<ResultsWindow>();
    window_->show();
}

// The window goes first, since it may still be following files in the folder that the second reset
// deletes. The variables are unset so that their paths, now gone, don't reach the next test.
void ResultsWindowTest::cleanup() {
    window_.reset();
    dir_.reset();
    qunsetenv("FIZTEST_DRIVE_C");
    qunsetenv("FIZTEST_SPOOL");
    qunsetenv("XDG_STATE_HOME");
}

void ResultsWindowTest::opensTwoLogsSortedByClassThenSurname() {
    Open({{pc1_.toStdString(), "pc1.txt"}, {pc2_.toStdString(), "pc2.txt"}});
    // Classes are ordered by their number and then their letter: as plain text "10Б" would come
    // before "5В".
    QCOMPARE(Column(Table(), ResultsModel::Klass),
             QStringList({"5В", "7А", "7А", "7А", "7А", "10Б"}));
    // The two rows of Иванов are equal in class and name and come in the order of the files: pc1's
    // 5, then pc2's 6.
    QCOMPARE(Column(Table(), ResultsModel::Surname),
             QStringList({"Яковлева", "Абрамов", "Иванов", "Иванов", "Петрова", "Сидоров"}));
    QCOMPARE(Column(Table(), ResultsModel::Correct),
             QStringList({"4", "2", "5", "6", "не завершён", "7"}));
    QCOMPARE(Column(Table(), ResultsModel::File),
             QStringList({"pc2.txt", "pc2.txt", "pc1.txt", "pc2.txt", "pc1.txt", "pc1.txt"}));
    // Two files without attempt records: which attempt came first is unknown.
    QCOMPARE(Column(Table(), ResultsModel::Note).mid(2, 2),
             QStringList({"одна из 2 попыток, порядок неизвестен",
                          "одна из 2 попыток, порядок неизвестен"}));
}

void ResultsWindowTest::sortsAndFiltersAndSumsUpWhatItShows() {
    Open({{pc1_.toStdString(), "pc1.txt"}, {pc2_.toStdString(), "pc2.txt"}});
    Table()->sortByColumn(ResultsModel::Correct, Qt::DescendingOrder);
    // By result from the top: 7, 6, 5, 4, 2, and the unfinished test of Петрова last, below any
    // number.
    QCOMPARE(Column(Table(), ResultsModel::Surname),
             QStringList({"Сидоров", "Иванов", "Иванов", "Яковлева", "Абрамов", "Петрова"}));

    // The class filter takes out Сидоров and Яковлева and leaves the descending order of the other
    // four rows alone.
    KlassCombo()->setCurrentIndex(KlassCombo()->findText("7А"));
    QCOMPARE(Column(Table(), ResultsModel::Surname),
             QStringList({"Иванов", "Иванов", "Абрамов", "Петрова"}));
    const auto* summary = window_->findChild<QTableView*>("summaryTable")->model();
    // Students, not attempts: Иванов twice, Петрова only unfinished; the best counts.
    QCOMPARE(summary->rowCount(), 1);
    // Class, students, finished, only unfinished, without attempts, attempts, the numbers of marks
    // 2 to 5, and the mean mark. Абрамов's 2 answers give mark 2 and the best 6 of Иванов gives 5,
    // so the mean is (2 + 5) / 2 = 3,50, over the two who finished.
    QStringList figures;
    for (int column = 0; column < summary->columnCount(); ++column)
        figures << summary->index(0, column).data().toString();
    QCOMPARE(figures, QStringList({"7А", "3", "2", "1", "0", "4", "1", "0", "0", "1", "3,50"}));
    // The bars are checked through the chart's accessible description, which carries the same
    // figures as text. Иванов's weaker attempt, 5, is in no bar, and neither is Петрова.
    const auto* chart = window_->findChild<BarChart*>("chart");
    QCOMPARE(chart->accessibleDescription(),
             "Класс 7А: 0 правильных — 0; 1 правильных — 0; 2 правильных — 1; "
             "3 правильных — 0; 4 правильных — 0; 5 правильных — 0; 6 правильных — 1; "
             "7 правильных — 0");
    QCOMPARE(window_->findChild<BarChart*>("markChart")->accessibleDescription(),
             "Класс 7А: отметка 2 — 1; отметка 3 — 0; отметка 4 — 0; отметка 5 — 1");

    // The search takes Ё as Е and any case.
    window_->findChild<QTabWidget*>("views")->setCurrentIndex(1);
    // The words are matched across the surname and name columns. The class filter and the sorting
    // set above still hold, hence 6 before 5.
    window_->findChild<QLineEdit*>("textEdit")->setText("ИВАНОВ ПЕТР");
    QCOMPARE(Column(Table(), ResultsModel::Correct), QStringList({"6", "5"}));
    // With the attempts in front the label counts lines, and the total is all six lines of both
    // logs, not the four of the chosen class.
    QCOMPARE(window_->findChild<QLabel*>("countLabel")->text(), "Показано строк: 2 из 6");
}

void ResultsWindowTest::exportsWhatTheViewShows() {
    Open({{pc1_.toStdString(), "pc1.txt"}, {pc2_.toStdString(), "pc2.txt"}});
    // One row is left, so the expected files below can be written out in full.
    KlassCombo()->setCurrentIndex(KlassCombo()->findText("10Б"));

    // The journal in front: its CSV, named by the class and the day, the path confirmed.
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    // The helper accepts the dialog with the name it suggests, so finding the file under this name
    // also checks the suggestion.
    const QString csv = dir_->filePath(QStringLiteral("журнал 10Б %1.csv").arg(day));
    AnsweringFileDialog(dir_->path(), [this] { Action("actionExportCsv")->trigger(); });
    // Compared byte for byte: the UTF-8 byte-order mark, the separators and CR LF count as much as
    // the text. The date is empty because the log has no attempt record beside it.
    QCOMPARE(ReadFile(csv),
             QByteArray("\xEF\xBB\xBF"
                        "Класс;Фамилия;Имя;Отметка;Правильных ответов;Попыток;Дата\r\n"
                        "10Б;Сидоров;Иван;5;7;1;\r\n"));
    QCOMPARE(window_->findChild<QLabel*>("savedLabel")->text(), "Сохранено: " + csv);

    // Every attempt in front: the lines with the view's marks.
    window_->findChild<QTabWidget*>("views")->setCurrentIndex(1);
    const QString attempts = dir_->filePath(QStringLiteral("попытки 10Б %1.csv").arg(day));
    AnsweringFileDialog(dir_->path(), [this] { Action("actionExportCsv")->trigger(); });
    // The four empty fields after the mark are date, time, seconds and computer, which come from
    // an attempt record; the file, the line number and the whole line come from the log itself.
    QCOMPARE(ReadFile(attempts),
             QByteArray("\xEF\xBB\xBF"
                        "Класс;Фамилия;Имя;Правильных ответов;Отметка;Дата;Время;Секунд;"
                        "Компьютер;Файл;Строка;Примечание;Запись\r\n"
                        "10Б;Сидоров;Иван;7;5;;;;;pc1.txt;1;;Сидоров Иван 10Б -- 7\r\n"));

    // The attempts are still in front, yet the workbook, like the PDF below, is named as the
    // journal: unlike the CSV, its name doesn't follow the tab.
    const QString xlsx = dir_->filePath(QStringLiteral("журнал 10Б %1.xlsx").arg(day));
    AnsweringFileDialog(dir_->path(), [this] { Action("actionExportXlsx")->trigger(); });
    // A workbook is a ZIP archive and starts with that format's signature. An export that wasn't
    // written reads as empty and fails here too.
    QVERIFY(ReadFile(xlsx).startsWith("PK\x03\x04"));

    const QString pdf = dir_->filePath(QStringLiteral("журнал 10Б %1.pdf").arg(day));
    AnsweringFileDialog(dir_->path(), [this] { Action("actionExportPdf")->trigger(); });
    QVERIFY(ReadFile(pdf).startsWith("%PDF"));
}

void ResultsWindowTest::exportsThatCannotBeWrittenSayWhy() {
    // The folder "missing" doesn't exist, so a file in it can't be created, whichever writer
    // tries.
    const QString nowhere = dir_->filePath("missing/out");
    // The PDF writer takes a third argument, what to print; the lambda fixes it so that all four
    // writers can be called alike.
    const auto writePdf = [](const QString& path, const JournalView& view) {
        WritePdfFile(path, view, Printout::Tasks);
    };
    for (const std::function<void(const QString&, const JournalView&)>& write :
         {std::function(WriteJournalCsvFile), std::function(WriteAttemptsCsvFile),
          std::function(WriteXlsxFile),
          std::function<void(const QString&, const JournalView&)>(writePdf)}) {
        try {
            write(nowhere, JournalView());
            // Reached when the writer returned without throwing, which is the failure this test
            // looks for.
            QFAIL("no error");
        } catch (const Exception& e) {
            // Only the start of the message is compared, since the reason after the colon is the
            // system's own wording. On a mismatch the whole message is printed.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(
                         QStringLiteral("Не удалось записать файл «%1»: ").arg(nowhere)),
                     e.what());
        }
    }
}

void ResultsWindowTest::followsTheLogWhileFiztestAppends() {
    // The account's own log, not there yet when the window opens.
    Open({{ResultLogPath(), ResultLogPath()}});
    // A log that doesn't exist opens as an empty table and is still followed: the lines appended
    // next must show up without another Open() or a Reload().
    QCOMPARE(Table()->model()->rowCount(), 0);
    EnsureResultLog();
    AppendLogLine("Иванов Пётр 7А -- 3");
    AppendLogLine("Сидоров Иван 10Б -- 7");
    QTRY_COMPARE_WITH_TIMEOUT(Table()->model()->rowCount(), 2, 5000);

    // Sorting and filter are set before more lines arrive, to see that a renewed reading leaves
    // them as they are.
    Table()->sortByColumn(ResultsModel::Correct, Qt::DescendingOrder);
    KlassCombo()->setCurrentIndex(KlassCombo()->findText("7А"));
    AppendLogLine("Абрамов Лев 7А -- 6");
    AppendLogLine("Борисов Ян 10Б -- 1");
    // Of the four lines now in the log the filter keeps two, Абрамов with 6 above Иванов with 3.
    // Борисов of 10Б is read but not shown.
    QTRY_COMPARE_WITH_TIMEOUT(Column(Table(), ResultsModel::Surname),
                              QStringList({"Абрамов", "Иванов"}), 5000);
    QCOMPARE(KlassCombo()->currentText(), "7А");
    QCOMPARE(Table()->horizontalHeader()->sortIndicatorSection(), int(ResultsModel::Correct));

    // The row the teacher is on stays current while lines arrive above it.
    Table()->setCurrentIndex(Table()->model()->index(1, ResultsModel::Surname));
    // With 7 right answers this line sorts to the top, so Иванов moves from row 1 to row 2 and the
    // current index has to move with him.
    AppendLogLine("Ершов Ян 7А -- 7");
    QTRY_COMPARE_WITH_TIMEOUT(Table()->model()->rowCount(), 3, 5000);
    QCOMPARE(Table()->currentIndex().row(), 2);
    QCOMPARE(Table()->currentIndex().data().toString(), "Иванов");

    // A record added after its line, without the line changing, is shown: the
    // last record that fits a line counts.
    QFile records(QString::fromStdString(AttemptRecordPath(ResultLogPath())));
    // Opened for appending, so records already in the file stay before the new one.
    QVERIFY(records.open(QIODevice::Append));
    // A record belongs to a line when both number and text fit: Ершов's is the fifth line
    // appended, so the row starts with 5 and repeats that line exactly. A slip in either would
    // leave the computer column empty.
    records.write("5;Ершов Ян 7А -- 7;2027-01-02T09:00:00+03:00;2027-01-02T09:10:00+03:00;600;"
                  "pc7;u;;;;;;;;;;;;;;;;;;\r\n");
    records.close();
    // Ершов is in row 0 by the sorting. value(0) gives an empty string when the table has no rows
    // at that moment, where at(0) would stop the test.
    QTRY_COMPARE_WITH_TIMEOUT(Column(Table(), ResultsModel::Host).value(0), "pc7", 5000);
}

void ResultsWindowTest::opensTheLogsOfAFolderAndItsSubfoldersOnly() {
    QDir drive(dir_->path());
    QVERIFY(drive.mkpath("usb/pc1") && drive.mkpath("usb/pc10") && drive.mkpath("usb/pc2"));
    // Empty and blank lines are no tests; the lines keep their numbers.
    WriteFile(drive.filePath("usb/pc1/res.txt"),
              "Иванов Пётр 7А -- 5\r\n\r\n  \r\nЛев Ян 7А -- 1\r\n");
    // The file name in capitals must be taken as a log as well.
    WriteFile(drive.filePath("usb/pc2/RES.TXT"), "Иванов Пётр 7А -- 6\r\n");
    WriteFile(drive.filePath("usb/pc10/res.txt"), "Иванов Пётр 7А -- 7\r\n\r\n");
    // Two files that must stay out: this one holds a " -- ", and notes.txt below a line that would
    // split like any other. Both are left out by their names, not by what they hold.
    WriteFile(drive.filePath("usb/readme.txt"), "Журналы -- 5 кабинетов\r\n");
    WriteFile(drive.filePath("usb/pc2/notes.txt"), "Иванов Пётр 7А -- 2\r\n");
    // Open() can't be used here, as the action chooses the files itself; the spy is again set up
    // before the reading can start.
    QSignalSpy shown(window_.get(), &ResultsWindow::LogsShown);
    AnsweringFileDialog(drive.filePath("usb"), [this] { Action("actionOpenFolder")->trigger(); });
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    // The second sorting must keep the order of the first among equal files, so the result is by
    // file and then by line. Folder numbers count as numbers: pc2 comes before pc10.
    Table()->sortByColumn(ResultsModel::Line, Qt::AscendingOrder);
    Table()->sortByColumn(ResultsModel::File, Qt::AscendingOrder);
    QCOMPARE(
        Column(Table(), ResultsModel::File),
        QStringList({"usb/pc1/res.txt", "usb/pc1/res.txt", "usb/pc2/RES.TXT", "usb/pc10/res.txt"}));
    QCOMPARE(Column(Table(), ResultsModel::Line), QStringList({"1", "4", "1", "1"}));
}

void ResultsWindowTest::saysOfAMissingLogThatItHasNoResultsYet() {
    // The account's own log before the first test, beside a log that can't be read.
    const QString missing = QString::fromStdString(ResultLogPath());
    // A folder exists under its name but can't be read as a file, so it must be reported as an
    // error, where the missing log is merely without results.
    QVERIFY(QDir(dir_->path()).mkdir("folder.txt"));
    const QString folder = dir_->filePath("folder.txt");
    Open({{missing.toStdString(), "res.txt"},
          {pc1_.toStdString(), "pc1.txt"},
          {folder.toStdString(), "folder.txt"}});
    // All three rows are pc1's: neither of the other two sources adds a row or keeps a readable
    // log from being shown.
    QCOMPARE(Table()->model()->rowCount(), 3);
    const QString status = window_->findChild<QLabel*>("statusLabel")->text();
    QVERIFY2(status.startsWith("Открыто: res.txt (результатов пока нет), pc1.txt, folder.txt — "
                               "не прочитан: "),
             qPrintable(status));
    // The status bar names a log by the label it was opened under, not by its full path.
    QVERIFY2(!status.contains(missing), qPrintable(status));
}

void ResultsWindowTest::readsOffItsThreadAndShowsOnlyTheLogsOpenedLast() {
    Open({{pc1_.toStdString(), "pc1.txt"}});
    QLabel* status = window_->findChild<QLabel*>("statusLabel");
    QSignalSpy shown(window_.get(), &ResultsWindow::LogsShown);
    // What was shown stays while the logs are read; the reading of logs opened
    // before others is never shown, and the change asked for meanwhile is read
    // with the logs opened last.
    window_->OpenLogs({{pc1_.toStdString(), "pc1.txt"}, {pc2_.toStdString(), "pc2.txt"}});
    // Checked without running the event loop: OpenLogs() has returned, the reading is announced,
    // and the three rows of pc1 are still there.
    QCOMPARE(status->text(), "Чтение журналов…");
    QCOMPARE(Table()->model()->rowCount(), 3);
    // Replaces the request for both logs before its result could be shown, and the Reload() right
    // after asks once more. Together they must end in a single showing.
    window_->OpenLogs({{pc2_.toStdString(), "pc2.txt"}});
    window_->Reload();
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), "Открыто: pc2.txt", 10000);
    QCOMPARE(Column(Table(), ResultsModel::File), QStringList({"pc2.txt", "pc2.txt", "pc2.txt"}));
    // Counted again at the end, so that a showing of the replaced logs or a separate one for the
    // Reload() during the waits above would be noticed.
    QCOMPARE(shown.count(), 1);
}

void ResultsWindowTest::everyControlIsNamedForScreenReaders() {
    Open({{pc1_.toStdString(), "pc1.txt"}});
    // The search goes through the whole tree, so Qt's inner widgets turn up as well and are sorted
    // out by the two conditions below. What isn't visible is passed over, which includes controls
    // on a tab that isn't in front.
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisible() ||
            qobject_cast<QLineEdit*>(widget->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
            continue; // parts of a named control
        if (widget->inherits("QAbstractButton") || widget->inherits("QScrollBar") ||
            widget->inherits("QHeaderView") || widget->inherits("QTabBar"))
            continue; // named by their text, their tabs or their view
        // On failure the object name is printed, which tells which control has no name.
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
    // A bit test: the table may take the focus in other ways too, but the Tab key must be one of
    // them.
    QVERIFY(Table()->focusPolicy() & Qt::TabFocus);
}

void ResultsWindowTest::aComboBoxIsReadByItsNameWithItsItemAsValue() {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Decided when compiling: with an older Qt the code after #else isn't built at all, so it may
    // use interfaces that version lacks.
    QSKIP("Qt before 6.8 keeps its own reading of a combo box");
#else
    Open({{pc1_.toStdString(), "pc1.txt"}});
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(KlassCombo());
    // The calls below use these interfaces without further checks, so a missing one has to end the
    // test here.
    QVERIFY(combo && combo->selectionInterface() && combo->attributesInterface());
    // Two different items, to see that the value follows the choice while the name stays "Класс".
    for (int index : {0, 2}) {
        KlassCombo()->setCurrentIndex(index);
        const QString item = KlassCombo()->currentText();
        QCOMPARE(combo->text(QAccessible::Name), QStringLiteral("Класс"));
        QCOMPARE(combo->text(QAccessible::Value), item);
        // Custom attributes come as one map of strings wrapped in a QVariant. If it holds another
        // type, value() gives an empty map and the comparison below fails.
        const auto attributes = combo->attributesInterface()
                                    ->attributeValue(QAccessible::Attribute::Custom)
                                    .value<QHash<QString, QString>>();
        QCOMPARE(attributes.value(QStringLiteral("valuetext")), item);
        QCOMPARE(combo->selectionInterface()->selectedItemCount(), 1);
        QCOMPARE(combo->selectionInterface()->selectedItem(0)->text(QAccessible::Name), item);
    }
    // The replaced reading must still present itself as a combo box, with a single child.
    QCOMPARE(combo->role(), QAccessible::ComboBox);
    QCOMPARE(combo->childCount(), 1);
#endif
}

// The column of the journal as shown, top to bottom.
static QStringList JournalColumn(ResultsWindow* window, int column) {
    return Column(window->findChild<QTableView*>("journalTable"), column);
}

// FIXTURES is a string literal set by the build, which lets it join the next literal at compile
// time. The files are shared, so tests read them and must not write to them.
static QString Fixture(const char* name) {
    return QStringLiteral(FIXTURES "/journal/") + QString::fromUtf8(name);
}

void ResultsWindowTest::figuresStandAtTheRightOfTheirColumns() {
    Open({{pc1_.toStdString(), "pc1.txt"}});
    const auto* journal = window_->findChild<QTableView*>("journalTable");
    const Qt::Alignment figure = Qt::AlignRight, text = Qt::AlignLeft;
    // Figures and texts of both tables are mixed here; a date counts as text and stands at the
    // left. One opened log is enough, as the alignment is taken from the first row.
    const struct {
        const QTableView* table;
        int column;
        Qt::Alignment alignment;
    } cases[] = {
        {Table(), ResultsModel::Surname, text},    {Table(), ResultsModel::Correct, figure},
        {Table(), ResultsModel::Line, figure},     {journal, JournalModel::Surname, text},
        {journal, JournalModel::Mark, figure},     {journal, JournalModel::Correct, figure},
        {journal, JournalModel::Attempts, figure}, {journal, JournalModel::Date, text},
    };
    for (const auto& c : cases)
        QCOMPARE(DrawnAlignment(c.table, c.column), c.alignment);
}

void ResultsWindowTest::showsOneRowPerStudentWithTheMarkAndTheAttemptsUnderIt() {
    // pc2's log first: Ёлкин's attempts still in the order of their times.
    Open({{Fixture("pc2/res.txt").toStdString(), "pc2"},
          {Fixture("pc1/res.txt").toStdString(), "pc1"}});
    // By class, then name, with Ё sorted as Е: Ёлкин stands before Кузнецова, although Ё comes
    // after the other Cyrillic letters by its code.
    QCOMPARE(
        JournalColumn(window_.get(), JournalModel::Surname),
        QStringList({"Ёлкин", "Кузнецова", "Смирнов", "Петров", "=1+1", "Иванова", "Сидоров"}));
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Klass),
             QStringList({"8А", "8А", "8А", "8Б", "9В", "9В", "9В"}));
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Mark),
             QStringList({"3", "5", "5", "4", "5", "2", "4"}));
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Date),
             QStringList({"2027-01-02", "2027-01-03", "2027-01-02", "2027-01-02", "2027-01-02",
                          "2027-01-02", ""}));
    QCOMPARE(window_->findChild<QLabel*>("countLabel")->text(), "Показано учеников: 7");

    auto* journal = window_->findChild<QTableView*>("journalTable");
    // Making a student's row current fills the table of that student's attempts, which is read
    // next.
    journal->setCurrentIndex(journal->model()->index(0, JournalModel::Surname));
    const auto* student = window_->findChild<QTableView*>("studentTable")->model();
    QCOMPARE(student->rowCount(), 2);
    // Column 3 is the result, 6 the time and 8 the file. The 4 from pc1 comes first although pc2
    // was opened first, because the records' times decide.
    QCOMPARE(student->index(0, 3).data().toString(), "4");
    QCOMPARE(student->index(0, 8).data().toString(), "pc1");
    QCOMPARE(student->index(1, 3).data().toString(), "2");
    QCOMPARE(student->index(1, 6).data().toString(), "09:41:07");

    // The summary counts students; the line closed before registration apart.
    const auto* summary = window_->findChild<QTableView*>("summaryTable")->model();
    QStringList first, last;
    // The first six columns are enough: class, students, finished, only unfinished, without
    // attempts, attempts. Three students with four attempts, since Ёлкин has two.
    for (int column = 0; column < 6; ++column) {
        first << summary->index(0, column).data().toString();
        last << summary->index(summary->rowCount() - 1, column).data().toString();
    }
    QCOMPARE(first, QStringList({"8А", "3", "3", "0", "0", "4"}));
    QCOMPARE(last, QStringList({"закрыто до регистрации", "", "", "", "", "1"}));

    // The review of mistakes: task 2 right 2 times in 6, option 2 chosen wrongly 3 times;
    // Сидоров's attempts have no record.
    const auto* tasks = window_->findChild<QTableView*>("tasksTable")->model();
    QCOMPARE(tasks->rowCount(), 7);
    QStringList task2;
    for (int column = 0; column < tasks->columnCount(); ++column)
        task2 << tasks->index(1, column).data().toString();
    // Task, answered, right, share, the wrong option chosen most and how often: 2 of 6 is shown as
    // 33 %.
    QCOMPARE(task2, QStringList({"2", "6", "2", "33 %", "2", "3"}));
    QVERIFY(window_->findChild<BarChart*>("tasksChart")
                ->accessibleDescription()
                .startsWith("Учтено учеников: 6 из 7 (у остальных нет записи попытки): "
                            "задание 1 — 83 %; задание 2 — 33 %;"));

    // Sorting by mark keeps the class and name order among equal marks.
    journal->sortByColumn(JournalModel::Mark, Qt::DescendingOrder);
    // All three have mark 5 and keep the order 8А, 8А, 9В even though the sorting is descending.
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Surname).mid(0, 3),
             QStringList({"Кузнецова", "Смирнов", "=1+1"}));
}

void ResultsWindowTest::keepsTheTeachersChoicesAndFiltersByDate() {
    const std::vector<LogSource> logs = {{Fixture("pc2/res.txt").toStdString(), "pc2"},
                                         {Fixture("pc1/res.txt").toStdString(), "pc1"}};
    Open(logs);
    window_->findChild<QComboBox*>("countedCombo")->setCurrentIndex(2); // the last
    // Queued before the action is triggered: the dialog blocks trigger(), and the queued call runs
    // inside its event loop, when it is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // From 6, 5, 4 the steps are 7, 5, 4, then 7, 6, 4, then 7, 6, 3. The thresholds fall
        // strictly at every step, as a scale requires.
        dialog->findChild<QSpinBox*>("fiveSpin")->setValue(7);
        dialog->findChild<QSpinBox*>("fourSpin")->setValue(6);
        dialog->findChild<QSpinBox*>("threeSpin")->setValue(3);
        dialog->accept();
    });
    Action("actionMarkScale")->trigger();

    // A new window, as the next day: the last attempt and the scale 7, 6, 3 kept.
    window_ = std::make_unique<ResultsWindow>();
    // The new window is constructed before the assignment destroys the old one, so the choices
    // must have been stored when they were made and not on closing.
    window_->show();
    Open(logs);
    QCOMPARE(window_->findChild<QComboBox*>("countedCombo")->currentIndex(), 2);
    // Ёлкин now counts with the later 2 instead of the better 4. On the scale 7, 6, 3 the counts
    // 7, 6, 5, 3 and 2 give the marks 5, 4, 3, 3 and 2.
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Correct),
             QStringList({"2", "7", "6", "5", "7", "3", "5"}));
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Mark),
             QStringList({"2", "5", "4", "3", "5", "3", "3"}));

    // A range of dates keeps the lines with a record of those days only.
    auto* dates = window_->findChild<QComboBox*>("datesCombo");
    // The entry for a range of the teacher's own, which the two date fields then bound. Both ends
    // belong to it: from the 3rd to the 3rd is one full day.
    dates->setCurrentIndex(3);
    window_->findChild<QDateEdit*>("fromDate")->setDate(QDate(2027, 1, 3));
    window_->findChild<QDateEdit*>("toDate")->setDate(QDate(2027, 1, 3));
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Surname), QStringList({"Кузнецова"}));
    window_->findChild<QDateEdit*>("fromDate")->setDate(QDate(2027, 1, 1));
    window_->findChild<QDateEdit*>("toDate")->setDate(QDate(2027, 1, 2));
    // Five of seven: Кузнецова's attempt is of the 3rd, and Сидоров, without a record, has no date
    // and falls out of any range. "Елкин" is the spelling in the last attempt, the one that counts
    // now.
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Surname),
             QStringList({"Елкин", "Смирнов", "Петров", "=1+1", "Иванова"}));
    dates->setCurrentIndex(0);
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Surname).size(), 7);
}

void ResultsWindowTest::showsWhoOfTheClassListHasNoAttemptAndLinksAMisspelling() {
    // The class list as a workbook, as a spreadsheet program saves one.
    const QString list = dir_->filePath("список 8А.xlsx");
    lxw_workbook* book = workbook_new(QFile::encodeName(list).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // The class is written in three ways, "8а", "8А" and "8 А", and all must come out as 8А.
    const char* rows[][3] = {{"Класс", "Фамилия", "Имя"},
                             {"8а", "Елкин", "Иван"},
                             {"8А", "Кузнецова", "Ольга"},
                             {"8 А", "Смирнов", "Олег"},
                             {"8А", "Жуков", "Пётр"}};
    for (lxw_row_t row = 0; row < std::size(rows); ++row)
        for (lxw_col_t column = 0; column < 3; ++column)
            worksheet_write_string(sheet, row, column, rows[row][column], nullptr);
    // The workbook is written to disk by this call, so the path is of use to a window only after
    // it. It also frees the workbook, and the sheet pointer with it.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    // Stored before a new window is built below, as the window from init() was constructed without
    // a list.
    QSettings().setValue("roster/path", list);

    const std::vector<LogSource> logs = {{Fixture("pc2/res.txt").toStdString(), "pc2"},
                                         {Fixture("pc1/res.txt").toStdString(), "pc1"}};
    window_ = std::make_unique<ResultsWindow>();
    window_->show();
    Open(logs);
    KlassCombo()->setCurrentIndex(KlassCombo()->findText("8А"));
    // Where the list knows a student its spelling is shown: "Елкин", though the attempt that
    // counts was written with Ё. Жуков comes from the list alone.
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Surname),
             QStringList({"Елкин", "Жуков", "Кузнецова", "Смирнов"}));
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Correct),
             QStringList({"4", "нет попыток", "7", "6"}));
    const auto* summary = window_->findChild<QTableView*>("summaryTable")->model();
    QCOMPARE(summary->index(0, 4).data().toString(), "1"); // без попыток

    // Петров of 8Б is not on the list; the teacher takes him as Жуков.
    KlassCombo()->setCurrentIndex(0);
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Note)[4],
             "не завершено попыток: 1; нет в списке класса");
    auto* journal = window_->findChild<QTableView*>("journalTable");
    // The action links the student of the journal's current row, so the row is chosen before it is
    // triggered.
    journal->setCurrentIndex(journal->model()->index(4, JournalModel::Surname));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The text must match an entry the dialog offers: surname, name, a comma and the class.
        dialog->setTextValue("Жуков Пётр, 8А");
        dialog->accept();
    });
    Action("actionLinkStudent")->trigger();

    // Kept for the next window: Жуков has Петров's attempts, Петров no row of his own.
    window_ = std::make_unique<ResultsWindow>();
    window_->show();
    Open(logs);
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Surname).mid(0, 5),
             QStringList({"Елкин", "Жуков", "Кузнецова", "Смирнов", "=1+1"}));
    // Петров's 5 right answers give mark 4 on the standard scale, now in the row of Жуков.
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Mark)[1], "4");
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Note)[1],
             "не завершено попыток: 1; в журнале: Петров Антон");
    // A list moved away since is said in the status bar, without a box to answer.
    QVERIFY(QFile::remove(list));
    window_ = std::make_unique<ResultsWindow>();
    // Neither shown nor given logs: the message must be there as soon as the window is
    // constructed.
    QVERIFY(window_->findChild<QLabel*>("savedLabel")
                ->text()
                .startsWith(QStringLiteral("Не удалось прочитать список класса «%1»").arg(list)));

    // A workbook whose first sheet, by the workbook's order, is not sheet1.xml (a
    // journal export with its 8А sheet moved first): that sheet is the list.
    QSettings().setValue("roster/path", QStringLiteral(FIXTURES "/reordered_sheets.xlsx"));
    window_ = std::make_unique<ResultsWindow>();
    Open(logs);
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Surname).mid(0, 3),
             QStringList({"Ёлкин", "Кузнецова", "Смирнов"}));
    // The notes tell which sheet was read: Кузнецова isn't on it, while the two around her are.
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Note).mid(0, 3),
             QStringList({"", "нет в списке класса", ""}));

    // The log itself is as it was.
    QVERIFY(ReadFile(Fixture("pc1/res.txt"))
                .contains(QByteArray::fromStdString(Utf8ToCp1251("Петров Антон 8-б -- 5\r\n"))));
}

// A result held on this machine while the share is away shows among its log's
// lines and in the journal, marked, until the next append delivers it: then it
// is the log's line, shown once.
void ResultsWindowTest::showsResultsHeldOnThisMachineUntilTheyAreInTheLog() {
    EnsureResultLog();
    AppendLogLine("Сидоров Иван 10Б -- 7");
    AttemptRecord record;
    // The same text goes into the record and to HoldResult() as the line, so the record still fits
    // once the line is in the log.
    record.LineText = "Иванов Пётр 7А -- 6";
    record.Started = std::chrono::system_clock::now() - std::chrono::minutes(5);
    record.Ended = std::chrono::system_clock::now();
    record.Computer = "pc7";
    record.SecondName = "Иванов";
    record.Name = "Пётр";
    record.Klass = "7А";
    record.Result = "6";
    HoldResult(ResultLogPath(), record.LineText, record);
    Open({{ResultLogPath(), "res.txt"}});

    QCOMPARE(Column(Table(), ResultsModel::Surname), QStringList({"Иванов", "Сидоров"}));
    QCOMPARE(Column(Table(), ResultsModel::Note),
             QStringList({"на этом компьютере, ещё не в журнале", ""}));
    // A held result has no line number until it is written to the log; Сидоров's line, appended
    // before it, is number 1.
    QCOMPARE(Column(Table(), ResultsModel::Line), QStringList({"", "1"}));
    // The computer and the time below come from the record held with the line, so details show
    // before delivery too.
    QCOMPARE(Column(Table(), ResultsModel::Host).at(0), "pc7");
    QVERIFY(Table()
                ->model()
                ->index(0, ResultsModel::Time)
                .data()
                .toString()
                .startsWith(QDate::currentDate().toString(Qt::ISODate)));
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Surname),
             QStringList({"Иванов", "Сидоров"}));
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Mark).at(0), "5");
    QCOMPARE(JournalColumn(window_.get(), JournalModel::Note).at(0),
             "на этом компьютере, ещё не в журнале");
    QVERIFY(window_->findChild<QLabel*>("statusLabel")
                ->text()
                .endsWith("на этом компьютере, ещё не в журнале: 1"));

    // The next test on the machine delivers it first.
    AppendLogLine("Абрамов Лев 7А -- 2");
    QTRY_COMPARE_WITH_TIMEOUT(Column(Table(), ResultsModel::Line), QStringList({"3", "2", "1"}),
                              5000);
    QCOMPARE(Column(Table(), ResultsModel::Note), QStringList({"", "", ""}));
    // The record was delivered along with its line: Иванов, now in row 1, still shows his
    // computer.
    QCOMPARE(Column(Table(), ResultsModel::Host).at(1), "pc7");
    QVERIFY(!window_->findChild<QLabel*>("statusLabel")->text().contains("ещё не в журнале"));
}

// A line of a damaged log may run to megabytes: a cell and a tooltip show its
// first 2000 characters and "…", the export the whole line.
void ResultsWindowTest::showsALongLineCutShort() {
    // There is no blank among the 3000 letters, so no surname, name and class can be told apart
    // and the note quotes the line.
    const QString line = QString(3000, QChar(u'ж')) + " -- 5";
    WriteFile(pc1_, line + "\r\n");
    Open({{pc1_.toStdString(), "pc1.txt"}});
    const QModelIndex row = Table()->model()->index(0, ResultsModel::Note);
    // The limit covers the note as a whole: its opening words take 21 characters, which leaves
    // 1979 for the line. The tooltip has no such opening and shows the full 2000.
    QCOMPARE(row.data().toString(), "строка не разобрана: " + line.left(2000 - 21) + "…");
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), line.left(2000) + "…");
}

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is defined in a
// source file, so its generated moc code is included after it.
QTEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"

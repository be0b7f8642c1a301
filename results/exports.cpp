// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/exports.h"

#include "results/journal_csv.h"
#include "results/journal_print.h"

#include "platform/sysutils/exception.h"

#include <QFile>
#include <QPrinter>
#include <QSaveFile>
#include <QSet>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

[[noreturn]] void FailWriting(const QString& path, const QString& reason) {
    throw Exception(
        QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, reason).toStdString());
}

// A short write counts as a failure too. Until commit succeeds the bytes are in a temporary file,
// so a failure leaves the old file as it was.
void WriteWhole(const QString& path, const std::string& bytes) {
    // A new file in place of the old only once it is whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        FailWriting(path, file.errorString());
}

// A worksheet's name: what Excel refuses ([]:*?/\) as "_", at most 31
// characters, unlike any name before it in any case.
std::string SheetName(const QString& wanted, QSet<QString>& taken) {
    QString name = wanted.isEmpty() ? QStringLiteral("Без класса") : wanted;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, u'_');
    // 25 characters leave six of the 31 for the suffix, enough for " (999)".
    name.truncate(25);
    QString unique = name;
    // Compared in lower case: after "8А", a class "8а" gets the sheet "8а (2)".
    for (int n = 2; taken.contains(unique.toLower()); ++n)
        unique = QStringLiteral("%1 (%2)").arg(name).arg(n);
    taken.insert(unique.toLower());
    return unique.toStdString();
}

// One sheet of strings and numbers: a bold header, an autofilter, the header
// row frozen, and every column as wide as its longest text.
class Sheet {
public:
    // The worksheet belongs to the workbook. The header goes through Put, so its texts count
    // towards the column widths as well.
    Sheet(lxw_workbook* book, const std::string& name, lxw_format* bold,
          std::span<const std::string_view> header)
        : sheet_(workbook_add_worksheet(book, name.c_str())), widths_(header.size(), 0) {
        for (std::size_t column = 0; column < header.size(); ++column)
            Put(0, column, std::string(header[column]), bold);
        worksheet_freeze_panes(sheet_, 1, 0);
        rows_ = 1;
    }
    // The filter's range and the widths are known only when the last row is in, so they are set
    // here. A Sheet must therefore be gone before workbook_close, which writes the worksheets out
    // and frees them.
    ~Sheet() {
        // With the header alone there is nothing to filter.
        if (rows_ > 1)
            worksheet_autofilter(sheet_, 0, 0, rows_ - 1,
                                 static_cast<lxw_col_t>(widths_.size() - 1));
        for (std::size_t column = 0; column < widths_.size(); ++column)
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(column),
                                 static_cast<lxw_col_t>(column), widths_[column] + 2.0, nullptr);
    }
    // A row of texts; the columns listed in `numbers` are written as numbers when
    // they read as one, every other field as a string (a name is never a formula).
    void Add(std::span<const std::string> fields, std::initializer_list<std::size_t> numbers) {
        // Fields beyond the header's columns are dropped, as they have no width to keep.
        for (std::size_t column = 0; column < std::min(fields.size(), widths_.size()); ++column) {
            const std::string& field = fields[column];
            // Only digits and dots pass, so "85.5" becomes a number while "-5" and "1e3" stay
            // text. A leading dot is refused because std::stod throws on a lone ".".
            const bool number =
                std::find(numbers.begin(), numbers.end(), column) != numbers.end() &&
                !field.empty() && field[0] != '.' &&
                field.find_first_not_of("0123456789.") == std::string::npos;
            if (number) {
                worksheet_write_number(sheet_, rows_, static_cast<lxw_col_t>(column),
                                       std::stod(field), nullptr);
                Widen(column, field);
            } else if (!field.empty()) {
                Put(rows_, column, field, nullptr);
            }
        }
        // An empty field leaves its cell unwritten, but the row is counted even when all its
        // fields are empty.
        ++rows_;
    }

private:
    void Put(lxw_row_t row, std::size_t column, const std::string& text, lxw_format* format) {
        worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(column), text.c_str(), format);
        Widen(column, text);
    }
    // The length is taken from the QString, not from the UTF-8 bytes, where a Cyrillic letter
    // takes two: "Класс" counts as 5, not 10.
    void Widen(std::size_t column, const std::string& text) {
        widths_[column] = std::max(widths_[column], static_cast<int>(Text(text).size()));
    }

    lxw_worksheet* sheet_;
    std::vector<int> widths_;
    // The next row to write, counted from 0; the constructor moves it past the header.
    lxw_row_t rows_ = 0;
};

constexpr std::array<std::string_view, 11> SummaryColumns = {
    "Класс",       "Учеников",  "С результатом",  "Только незавершённые",
    "Без попыток", "Попыток",   "Отметка 5",      "Отметка 4",
    "Отметка 3",   "Отметка 2", "Средняя отметка"};

// Positions in SummaryColumns, all but the class name; a column added or moved there must be
// followed here and in SummaryFields.
constexpr std::initializer_list<std::size_t> SummaryNumbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// byMark is indexed by the mark less 2, so byMark[3] counts the fives. The mean is left empty when
// nobody has a result. QString::number writes a dot in any locale, which Sheet::Add needs to take
// the text for a number.
std::array<std::string, SummaryColumns.size()> SummaryFields(const JournalSummary& s) {
    return {s.klass,
            std::to_string(s.students),
            std::to_string(s.finished),
            std::to_string(s.onlyUnfinished),
            std::to_string(s.noAttempt),
            std::to_string(s.attempts),
            std::to_string(s.byMark[3]),
            std::to_string(s.byMark[2]),
            std::to_string(s.byMark[1]),
            std::to_string(s.byMark[0]),
            s.finished > 0 ? QString::number(s.meanMark, 'f', 2).toStdString() : std::string()};
}

} // namespace

std::vector<std::pair<std::string, std::vector<const JournalRow*>>>
RowsByClass(const std::vector<const JournalRow*>& rows) {
    // Classes stand in the order of their first row, and rows of one class needn't be adjacent:
    // 8А, 7Б, 8А gives 8А with two rows, then 7Б. The pointers are the caller's, so the journal
    // must outlive the result.
    std::vector<std::pair<std::string, std::vector<const JournalRow*>>> classes;
    for (const JournalRow* row : rows) {
        auto it = std::find_if(classes.begin(), classes.end(),
                               [row](const auto& c) { return c.first == row->klass; });
        // Inserting may move the vector's storage, so the iterator is taken anew from insert.
        if (it == classes.end())
            it = classes.insert(classes.end(), {row->klass, {}});
        it->second.push_back(row);
    }
    return classes;
}

QString SummaryText(const JournalSummary& s) {
    QString text = QStringLiteral("Учеников: %1; с результатом: %2; только незавершённые: %3; "
                                  "попыток: %4")
                       .arg(s.students)
                       .arg(s.finished)
                       .arg(s.onlyUnfinished)
                       .arg(s.attempts);
    if (s.noAttempt > 0)
        text += QStringLiteral("; без попыток: %1").arg(s.noAttempt);
    // Marks and their mean are left out when nobody has a result. The Russian locale gives a
    // decimal comma: 3.5 is shown as 3,50.
    if (s.finished > 0)
        text += QStringLiteral(". Отметки: «5» — %1, «4» — %2, «3» — %3, «2» — %4; средняя %5")
                    .arg(s.byMark[3])
                    .arg(s.byMark[2])
                    .arg(s.byMark[1])
                    .arg(s.byMark[0])
                    .arg(QLocale(QLocale::Russian).toString(s.meanMark, 'f', 2));
    return text;
}

void WriteJournalCsvFile(const QString& path, const JournalView& view) {
    WriteWhole(path, JournalCsv(view.rows));
}

void WriteAttemptsCsvFile(const QString& path, const JournalView& view) {
    WriteWhole(path, AttemptsCsv(view.entries, view.scale));
}

void WriteXlsxFile(const QString& path, const JournalView& view) {
    // The library opens the file by a byte path, so the name goes in the file system's encoding.
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(name.constData());
    if (workbook == nullptr)
        FailWriting(path, QStringLiteral("нет памяти"));
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // Shared by all the sheets, since names must differ across the workbook. The summary takes its
    // name first, so a class called "Сводка" would get "Сводка (2)".
    QSet<QString> taken;
    const auto classes = RowsByClass(view.rows);
    {
        Sheet summary(workbook, SheetName(QStringLiteral("Сводка"), taken), bold, SummaryColumns);
        for (const auto& [klass, rows] : classes)
            summary.Add(SummaryFields(SummarizeJournal(klass, rows)), SummaryNumbers);
        // For a single class the total would repeat its row. With no classes at all the total row
        // is still written.
        if (classes.size() != 1) {
            auto all = SummaryFields(SummarizeJournal({}, view.rows));
            all[0] = "Все классы";
            summary.Add(all, SummaryNumbers);
        }
        // The count goes in column 5, among the attempts; the empty strings before it only hold
        // the places.
        if (view.closedBeforeRegistration > 0)
            summary.Add(std::vector<std::string>{"закрыто до регистрации",
                                                 {},
                                                 {},
                                                 {},
                                                 {},
                                                 std::to_string(view.closedBeforeRegistration)},
                        {5});
    }
    // Sheets appear in the workbook in the order they are created: the summary, the classes, then
    // all attempts. Each is finished by its destructor at the end of its block.
    for (const auto& [klass, rows] : classes) {
        Sheet sheet(workbook, SheetName(Text(klass), taken), bold, JournalColumns);
        for (const JournalRow* row : rows)
            sheet.Add(JournalFields(*row), {3, 4, 5});
    }
    {
        Sheet sheet(workbook, SheetName(QStringLiteral("Все попытки"), taken), bold,
                    AttemptColumns);
        for (const LogEntry* entry : view.entries)
            sheet.Add(AttemptFields(*entry, view.scale), {3, 4, 7, 10});
    }
    // The file is put together and written only here, so a bad path or a full disk shows up in
    // this result rather than at workbook_new.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        FailWriting(path, QString::fromUtf8(lxw_strerror(error)));
}

void Print(QPrinter& printer, const JournalView& view, Printout printout) {
    PaintPrintout(printer, view, printout);
}

// Goes through Print as a paper copy does, so both are painted by the same code; only the
// printer's output differs.
void WritePdfFile(const QString& path, const JournalView& view, Printout printout) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    Print(printer, view, printout);
    // Print returns nothing, so the printer's state is asked once painting is over.
    if (printer.printerState() == QPrinter::Error)
        FailWriting(path, QStringLiteral("ошибка записи"));
}

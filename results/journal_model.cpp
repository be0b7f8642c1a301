// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/journal_model.h"

#include "results/held_entries.h"
#include "results/journal_csv.h"

#include <algorithm>
#include <numeric>

namespace {

// Shows a journal as a flat table and supplies the sort keys for a proxy. SetJournal stores the
// rows and works out each row's place by surname and by first name, so sorting compares plain
// numbers instead of names. The data method takes its display text from JournalFields, the same
// source as the CSV, and adds a note column that JournalNote composes. The rank lists run parallel
// to the rows, so both must be replaced together.
QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The place of each row when the rows are sorted by `less`.
template <typename Less> std::vector<int> Ranks(const std::vector<JournalRow>& rows, Less less) {
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return less(rows[static_cast<std::size_t>(a)], rows[static_cast<std::size_t>(b)]);
    });
    // Turns the sorted list round: if order is 2, 0, 1, then row 2 gets rank 0, row 0 rank 1 and
    // row 1 rank 2. The stable sort gives equal rows ranks in journal order.
    std::vector<int> rank(rows.size());
    for (std::size_t place = 0; place < order.size(); ++place)
        rank[static_cast<std::size_t>(order[place])] = static_cast<int>(place);
    return rank;
}

} // namespace

QString JournalNote(const JournalRow& row) {
    QStringList notes;
    const auto unfinished = std::count_if(row.attempts.begin(), row.attempts.end(), [](auto* e) {
        return e->Record().outcome != Outcome::Score;
    });
    // Without a finished attempt the answers column already says "не завершён", so the count is
    // noted only beside a finished one.
    if (unfinished > 0 && row.Finished())
        notes << QStringLiteral("не завершено попыток: %1").arg(unfinished);
    if (row.counted != nullptr && IsHeld(*row.counted))
        notes << QString::fromUtf8(HeldNote.data(), static_cast<qsizetype>(HeldNote.size()));
    if (row.unlisted)
        notes << QStringLiteral("нет в списке класса");
    // The keys differ when the roster linked the logged name to another student; the note then
    // shows the name as it was typed in the log.
    if (row.counted != nullptr && row.counted->Identity().key != row.key)
        notes << QStringLiteral("в журнале: %1 %2")
                     .arg(QString::fromStdString(row.counted->Identity().surname),
                          QString::fromStdString(row.counted->Identity().name));
    if (!row.orderKnown)
        notes << QStringLiteral("порядок попыток неизвестен");
    return notes.join(QStringLiteral("; "));
}

void JournalModel::SetJournal(Journal journal) {
    // Views drop their indexes between begin and end of the reset, so rows and ranks must both be
    // in place before endResetModel.
    beginResetModel();
    journal_ = std::move(journal);
    bySurname_ = Ranks(journal_.rows, [](const JournalRow& a, const JournalRow& b) {
        if (const int order = CompareNames(a.surname, b.surname))
            return order < 0;
        return CompareNames(a.name, b.name) < 0;
    });
    byName_ = Ranks(journal_.rows, [](const JournalRow& a, const JournalRow& b) {
        if (const int order = CompareNames(a.name, b.name))
            return order < 0;
        return CompareNames(a.surname, b.surname) < 0;
    });
    endResetModel();
}

int JournalModel::rowCount(const QModelIndex& parent) const {
    // A table has no children, so a valid parent gets 0 rows; the same holds for columns.
    return parent.isValid() ? 0 : static_cast<int>(journal_.rows.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const JournalRow& row = RowAt(index.row());
    const LogEntry* counted = row.counted;
    const auto r = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        // JournalFields has seven entries, places 0 to 6. Note is column 7 and must be answered
        // before the array is indexed.
        if (index.column() == Note)
            return JournalNote(row);
        return Text(JournalFields(row)[static_cast<std::size_t>(index.column())]);
    }
    case Qt::UserRole:
        switch (index.column()) {
        case Klass:
            // The journal is already sorted by class, surname and name, so the row number itself
            // is the class key.
            return index.row();
        case Surname:
            return bySurname_[r];
        case Name:
            return byName_[r];
        case Mark:
            return row.mark;
        case Correct:
            // Below any real count of 0 or more, an unfinished attempt sorts as -1 and a student
            // without attempts as -2.
            return counted == nullptr                            ? -2
                   : counted->Record().outcome == Outcome::Score ? counted->Record().correct
                                                                 : -1;
        case Attempts:
            // A number rather than the displayed text, so that 10 sorts after 9.
            return static_cast<int>(row.attempts.size());
        case Date:
            // Rows without a known end time get -1 and so sort together, before the dated ones.
            return static_cast<qint64>(counted && counted->details && counted->details->EndUtc()
                                           ? *counted->details->EndUtc()
                                           : -1);
        case Note:
            return JournalNote(row);
        }
        return {};
    case Qt::ToolTipRole:
        if (counted == nullptr)
            return QStringLiteral("Из списка класса; попыток нет");
        return QStringLiteral("Записано: %1").arg(Text(counted->Record().text));
    case Qt::TextAlignmentRole:
        // Mark, Correct and Attempts stand side by side in the Column enum, which this range test
        // depends on.
        if (index.column() >= Mark && index.column() <= Attempts)
            // An int, which the views of Qt 5 read; flags they take for none.
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    return {};
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // JournalColumns has no title for the note, so this check must come before the lookup.
    if (section == Note)
        return QStringLiteral("Примечание");
    return Text(std::string(JournalColumns[static_cast<std::size_t>(section)]));
}

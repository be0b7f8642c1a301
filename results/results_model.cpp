// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/results_model.h"

#include "results/held_entries.h"

#include <QFont>
#include <QHash>

#include <algorithm>
#include <iterator>

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The text columns, in the order of their keys.
constexpr int KeyedColumns[] = {ResultsModel::Klass, ResultsModel::Surname, ResultsModel::Name,
                                ResultsModel::Time,  ResultsModel::Host,    ResultsModel::File,
                                ResultsModel::Note};

// "2027-01-02 09:41:07" of the record's end, or nothing.
QString TimeText(const LogEntry& entry) {
    if (!entry.details || !entry.details->endUtc)
        return {};
    return Text(entry.details->end.substr(0, 10) + ' ' + entry.details->end.substr(11, 8));
}

int KeyIndex(int column) {
    return static_cast<int>(std::find(std::begin(KeyedColumns), std::end(KeyedColumns), column) -
                            std::begin(KeyedColumns));
}

} // namespace

QCollator NaturalCollator() {
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString CorrectText(const LogRecord& record) {
    switch (record.outcome) {
    case Outcome::Score:
        return QString::number(record.correct);
    case Outcome::TestFail:
        return QStringLiteral("не завершён");
    case Outcome::Other:
        break;
    }
    return {};
}

void ResultsModel::SetEntries(std::vector<LogEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    texts_.clear();
    texts_.reserve(entries_.size());
    for (const LogEntry& entry : entries_) {
        const LogRecord& r = entry.record;
        const bool student = entry.IsStudent();
        texts_.push_back({Text(student ? entry.identity.klass : r.klass),
                          Text(student ? entry.identity.surname : r.surname),
                          Text(student ? entry.identity.name : r.name), CorrectText(r),
                          TimeText(entry), Text(entry.details ? entry.details->host : ""),
                          Text(entry.file), QString::number(entry.line), Text(EntryNote(entry)),
                          Text(r.text)});
    }
    RankTexts();
    endResetModel();
}

void ResultsModel::RankTexts() {
    const QCollator collator = NaturalCollator();
    const std::size_t stride = std::size(KeyedColumns);
    ranks_.assign(texts_.size() * stride, 0);
    for (std::size_t key = 0; key < stride; ++key) {
        QHash<QString, int> rankOf;
        for (const auto& texts : texts_)
            rankOf.insert(texts[KeyedColumns[key]], 0);
        QStringList distinct = rankOf.keys();
        std::sort(distinct.begin(), distinct.end(), collator);
        // Texts the collator holds equal ("иванов", "Иванов") share a rank.
        for (int i = 0, rank = 0; i < distinct.size(); ++i) {
            if (i > 0 && collator.compare(distinct[i - 1], distinct[i]) != 0)
                ++rank;
            rankOf[distinct[i]] = rank;
        }
        for (std::size_t row = 0; row < texts_.size(); ++row)
            ranks_[row * stride + key] = rankOf.value(texts_[row][KeyedColumns[key]]);
    }
}

const QString& ResultsModel::TextAt(int row, int column) const {
    return texts_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

const QString& ResultsModel::LineTextAt(int row) const {
    return TextAt(row, ColumnCount);
}

int ResultsModel::Compare(int rowA, int rowB, int column) const {
    auto number = [this, column](int row) -> long long {
        const LogEntry& entry = EntryAt(row);
        if (column == Line)
            return static_cast<long long>(entry.line);
        switch (entry.record.outcome) {
        case Outcome::Score:
            return entry.record.correct;
        case Outcome::TestFail:
            return -1;
        case Outcome::Other:
            break;
        }
        return -2;
    };
    if (column == Correct || column == Line) {
        const long long a = number(rowA), b = number(rowB);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    const std::size_t stride = std::size(KeyedColumns);
    const std::size_t key = static_cast<std::size_t>(KeyIndex(column));
    const int a = ranks_[static_cast<std::size_t>(rowA) * stride + key];
    const int b = ranks_[static_cast<std::size_t>(rowB) * stride + key];
    return a < b ? -1 : a > b ? 1 : 0;
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A held result has no line in the log yet.
        if (index.column() == Line && IsHeld(EntryAt(index.row())))
            return QString();
        return TextAt(index.row(), index.column());
    case Qt::ToolTipRole:
        return LineTextAt(index.row());
    case Qt::FontRole:
        if (!TextAt(index.row(), Note).isEmpty()) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == Correct || index.column() == Line)
            // An int, which the views of Qt 5 read; flags they take for none.
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    return {};
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[ColumnCount] = {
        "Класс",     "Фамилия", "Имя",    "Правильных ответов", "Дата и время",
        "Компьютер", "Файл",    "Строка", "Примечание",
    };
    return QString::fromUtf8(titles[section]);
}

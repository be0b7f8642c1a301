#include "results/results_model.h"

#include <QFont>

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

QString EntryNote(const LogEntry& entry) {
    const LogRecord& r = entry.record;
    QStringList notes;
    if (r.form == LineForm::Unsplit)
        notes << QStringLiteral("строка не разобрана: %1").arg(Text(r.text));
    else if (r.outcome == Outcome::Other)
        notes << QStringLiteral("неизвестный итог: %1").arg(Text(r.text));
    if (r.form == LineForm::Ambiguous)
        notes << QStringLiteral("деление неоднозначно: %1").arg(Text(r.text));
    if (entry.attempts > 1)
        notes << QStringLiteral("попытка %1 из %2").arg(entry.attempt).arg(entry.attempts);
    return notes.join(QStringLiteral("; "));
}

void ResultsModel::SetEntries(std::vector<LogEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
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
    const LogEntry& entry = EntryAt(index.row());
    const LogRecord& r = entry.record;
    if (role == Qt::FontRole && !EntryNote(entry).isEmpty()) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    if (role == Qt::TextAlignmentRole && (index.column() == Correct || index.column() == Line))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != SortRole && role != Qt::ToolTipRole)
        return {};
    if (role == Qt::ToolTipRole)
        return Text(r.text);
    switch (index.column()) {
    case Klass:
        return Text(r.klass);
    case Surname:
        return Text(r.surname);
    case Name:
        return Text(r.name);
    case Correct:
        if (r.outcome == Outcome::Score)
            return role == SortRole ? QVariant(r.correct) : QVariant(QString::number(r.correct));
        if (r.outcome == Outcome::TestFail)
            return role == SortRole ? QVariant(-1) : QVariant(QStringLiteral("не завершён"));
        return role == SortRole ? QVariant(-2) : QVariant(QString());
    case File:
        return Text(entry.file);
    case Line:
        return role == SortRole ? QVariant(static_cast<qulonglong>(entry.line))
                                : QVariant(QString::number(entry.line));
    case Note:
        return EntryNote(entry);
    }
    return {};
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[ColumnCount] = {
        "Класс", "Фамилия", "Имя", "Правильных ответов", "Файл", "Строка", "Примечание",
    };
    return QString::fromUtf8(titles[section]);
}

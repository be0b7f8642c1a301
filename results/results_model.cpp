// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/results_model.h"

#include "results/held_entries.h"

#include <QFont>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// "2027-01-02 09:41:07" of the record's end, or nothing.
std::string TimeText(const LogEntry& entry) {
    if (!entry.details || !entry.details->EndUtc())
        return {};
    // The text is cut by position, ten characters of date and eight of time from offset 11, so
    // End() is used only when EndUtc() gives a time; substr would throw on a text shorter than its
    // offset.
    const std::string_view end = entry.details->End();
    return std::string(end.substr(0, 10)) + ' ' + std::string(end.substr(11, 8));
}

// A text as a cell or a tooltip shows it: a line of a damaged log may run to
// megabytes, which no cell shows and whose layout would stall the window, so
// past ShownLength characters it is cut short with "…".
constexpr std::size_t ShownLength = 2000;
// Enough bytes of UTF-8 for ShownLength characters.
constexpr std::size_t ShownBytes = 4 * ShownLength;

QString ShownText(std::string_view utf8) {
    std::size_t end = 0;
    // Each pass takes one byte and the continuation bytes (10xxxxxx) after it, so the cut falls
    // between characters: "я" is D1 8F, and 8F goes with D1. In a damaged line stray continuation
    // bytes count with the character before them, so one pass may take more than four bytes.
    for (std::size_t characters = 0; end < utf8.size() && characters < ShownLength; ++characters)
        do
            ++end;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(end));
    if (end < utf8.size())
        text += QChar(0x2026);
    return text;
}

// The columns whose text is the line's alone, shared by the lines of one text.
bool OfTheLine(int column) {
    return column == ResultsModel::Klass || column == ResultsModel::Surname ||
           column == ResultsModel::Name;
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
    // The orders are indexed by row, so they must go with the old entries, and before
    // endResetModel, at which a sorting proxy may compare rows again.
    ForgetOrders();
    endResetModel();
}

// An empty vector means "not made yet" to RanksOf and TieOrder, which fill it when next asked.
void ResultsModel::ForgetOrders() {
    for (std::vector<int>& ranks : ranks_)
        ranks = {};
    tieOrder_ = {};
}

// Correct and Line have no case here and give an empty text; TextAt and Compare deal with them
// before they come this far. Class and name come from the identity for a student, otherwise from
// the record as it was read.
std::string ResultsModel::Utf8At(std::size_t row, int column, std::size_t lineLength) const {
    const LogEntry& entry = entries_[row];
    const LogRecord& r = entry.Record();
    const bool student = entry.IsStudent();
    switch (column) {
    case Klass:
        return student ? entry.Identity().klass : r.klass;
    case Surname:
        return student ? entry.Identity().surname : r.surname;
    case Name:
        return student ? entry.Identity().name : r.name;
    case Time:
        return TimeText(entry);
    case Host:
        return entry.details ? entry.details->Host() : std::string();
    case File:
        return entry.File();
    case Note:
        return EntryNote(entry, lineLength);
    }
    return {};
}

QString ResultsModel::TextAt(int row, int column) const {
    const LogEntry& entry = EntryAt(row);
    if (column == Correct)
        return CorrectText(entry.Record());
    if (column == Line)
        return QString::number(entry.line);
    // ColumnCount, one past the last column, stands for the whole line, which data() asks for as
    // the tooltip.
    if (column == ColumnCount)
        return ShownText(entry.Record().text);
    // The note is limited while it is made, so that a huge line isn't copied only to be cut.
    // RanksOf passes no limit and sorts by the full text.
    return ShownText(Utf8At(static_cast<std::size_t>(row), column, ShownBytes));
}

// For text columns only. The reference points into the cache and holds until SetEntries empties
// it.
const std::vector<int>& ResultsModel::RanksOf(int column) const {
    std::vector<int>& ranks = ranks_[static_cast<std::size_t>(column)];
    if (!entries_.empty() && ranks.empty()) {
        // Each distinct text once: the lines of one text share their reading.
        std::unordered_map<std::string, int> indexOf;
        std::unordered_map<const LineReading*, int> indexOfReading;
        QStringList distinct;
        std::vector<int> index(entries_.size());
        // Texts are numbered as they first appear: "5Б", "5А", "5Б" give the indexes 0, 1, 0. For
        // the columns of the line itself a reading met before gives its index at once, without
        // making the text again.
        for (std::size_t row = 0; row < entries_.size(); ++row) {
            const LineReading* reading = entries_[row].reading.get();
            if (OfTheLine(column)) {
                if (const auto known = indexOfReading.find(reading);
                    known != indexOfReading.end()) {
                    index[row] = known->second;
                    continue;
                }
            }
            std::string text = Utf8At(row, column);
            // The size is taken before the text joins the list, so a new text's index is its place
            // in distinct. The text has been moved from by then, hence at->first below.
            const auto [at, added] = indexOf.try_emplace(std::move(text), distinct.size());
            if (added)
                distinct << Text(at->first);
            index[row] = at->second;
            if (OfTheLine(column))
                indexOfReading.emplace(reading, at->second);
        }
        std::vector<int> order(static_cast<std::size_t>(distinct.size()));
        std::iota(order.begin(), order.end(), 0);
        const QCollator collator = NaturalCollator();
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return collator.compare(distinct[a], distinct[b]) < 0; });
        // Texts the collator holds equal ("иванов", "Иванов") share a rank.
        std::vector<int> rankOf(order.size());
        // Equal texts stand side by side after the sort, so comparing neighbours is enough. With
        // distinct "10Б", "5А", "5а" the last two come first and share rank 0, "10Б" gets 1, and
        // rankOf is 1, 0, 0.
        for (std::size_t i = 0, rank = 0; i < order.size(); ++i) {
            if (i > 0 && collator.compare(distinct[order[i - 1]], distinct[order[i]]) != 0)
                ++rank;
            rankOf[static_cast<std::size_t>(order[i])] = static_cast<int>(rank);
        }
        ranks.resize(entries_.size());
        for (std::size_t row = 0; row < entries_.size(); ++row)
            ranks[row] = rankOf[static_cast<std::size_t>(index[row])];
    }
    return ranks;
}

int ResultsModel::Compare(int rowA, int rowB, int column) const {
    auto number = [this, column](int row) -> long long {
        const LogEntry& entry = EntryAt(row);
        if (column == Line)
            return static_cast<long long>(entry.line);
        switch (entry.Record().outcome) {
        case Outcome::Score:
            return entry.Record().correct;
        case Outcome::TestFail:
            return -1;
        case Outcome::Other:
            break;
        }
        return -2;
    };
    // These two columns can't go by rank: Utf8At has no text for them, so RanksOf would hold all
    // rows equal.
    if (column == Correct || column == Line) {
        const long long a = number(rowA), b = number(rowB);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    const std::vector<int>& ranks = RanksOf(column);
    const int a = ranks[static_cast<std::size_t>(rowA)];
    const int b = ranks[static_cast<std::size_t>(rowB)];
    return a < b ? -1 : a > b ? 1 : 0;
}

// Works in three steps: rank the names once per reading, sort a key of four small numbers per row,
// then turn the sorted rows into a place for each row. Every row gets a place of its own.
const std::vector<int>& ResultsModel::TieOrder() const {
    if (!tieOrder_.empty() || entries_.empty())
        return tieOrder_;
    const std::vector<int>& klass = RanksOf(Klass);
    const std::vector<int>& surname = RanksOf(Surname);
    const std::vector<int>& name = RanksOf(Name);
    // Per text of a line: its class, surname and first name ranked as one, and
    // which student it names (-1: nobody). Lines that tie on all three name one
    // student or nobody: a student's key folds no more than the collator does.
    struct OfText {
        std::array<int, 3> names;
        int student;
        int names3 = 0;
    };
    std::unordered_map<const LineReading*, OfText> ofText;
    std::unordered_map<std::string_view, int> studentOf;
    std::vector<OfText*> rowText(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const LogEntry& entry = entries_[i];
        auto [known, added] = ofText.try_emplace(entry.reading.get());
        // The first row of a reading speaks for the rest, as rows with one reading have the same
        // class, names and identity. Students are numbered from 0 as they first appear; the number
        // only tells them apart.
        if (added)
            known->second = {
                {klass[i], surname[i], name[i]},
                entry.IsStudent()
                    ? studentOf
                          .try_emplace(entry.Identity().key, static_cast<int>(studentOf.size()))
                          .first->second
                    : -1};
        // An unordered_map leaves its elements where they are as it grows, so these pointers hold
        // while more readings are added, and names3, set later, is seen through them.
        rowText[i] = &known->second;
    }
    std::vector<OfText*> texts;
    for (auto& [reading, text] : ofText)
        texts.push_back(&text);
    std::sort(texts.begin(), texts.end(),
              [](const OfText* a, const OfText* b) { return a->names < b->names; });
    // Equal triples share a number: 0,2,1 and 0,2,1 and 1,0,0 become 0, 0 and 1.
    for (std::size_t i = 0, rank = 0; i < texts.size(); ++i) {
        if (i > 0 && texts[i - 1]->names != texts[i]->names)
            ++rank;
        texts[i]->names3 = static_cast<int>(rank);
    }
    // Then a student's attempts in their order, other lines as they were read.
    struct Key {
        int names, student, order, row;
        bool operator<(const Key& other) const {
            return std::tie(names, student, order) <
                   std::tie(other.names, other.student, other.order);
        }
    };
    std::vector<Key> keys(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int row = static_cast<int>(i);
        const OfText& text = *rowText[i];
        // The student is compared before the order, so attempt numbers meet only attempt numbers
        // of the same student, and row numbers only those of lines naming nobody. With -1 the
        // latter come before a student's lines of the same names.
        keys[i] = {text.names3, text.student, text.student >= 0 ? entries_[i].attempt : row, row};
    }
    std::sort(keys.begin(), keys.end());
    tieOrder_.resize(entries_.size());
    // The sorted keys tell which row is at each place; CompareTies needs the reverse. Rows sorted
    // as 2, 0, 1 give tieOrder_ 1, 2, 0.
    for (std::size_t place = 0; place < keys.size(); ++place)
        tieOrder_[static_cast<std::size_t>(keys[place].row)] = static_cast<int>(place);
    return tieOrder_;
}

// Places are distinct, so there is no 0 to return. A row compared with itself would give 1, which
// is why ResultsFilter::lessThan settles that case first.
int ResultsModel::CompareTies(int rowA, int rowB) const {
    const std::vector<int>& order = TieOrder();
    return order[static_cast<std::size_t>(rowA)] < order[static_cast<std::size_t>(rowB)] ? -1 : 1;
}

// A table's rows have no children, so a valid parent gives 0 here and in columnCount.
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
        return TextAt(index.row(), ColumnCount);
    case Qt::FontRole:
        if (HasNote(EntryAt(index.row()))) {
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
    // In the order of Column: a new column needs its title at the same position. One left out at
    // the end would be a null pointer and show as an empty header.
    static const char* const titles[ColumnCount] = {
        "Класс",     "Фамилия", "Имя",    "Правильных ответов", "Дата и время",
        "Компьютер", "Файл",    "Строка", "Примечание",
    };
    return QString::fromUtf8(titles[section]);
}

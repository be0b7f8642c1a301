// SPDX-License-Identifier: GPL-3.0-or-later
// The loaded log lines as a table model for the view: one row per line, in load
// order, a student's class and name as the journal reads them (the line as typed
// in the tooltip), with the time and machine of its attempt record. The rows are
// the entries themselves; their texts are made as the view asks. Sorting and
// filtering are left to ResultsFilter; reading the files to the window, which
// hands the entries over whole on every load.
#pragma once

#include "results/log_entries.h"

#include <QAbstractTableModel>
#include <QCollator>

#include <array>
#include <string>
#include <vector>

class ResultsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Klass, Surname, Name, Correct, Time, Host, File, Line, Note, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetEntries(std::vector<LogEntry> entries);
    const std::vector<LogEntry>& Entries() const { return entries_; }
    const LogEntry& EntryAt(int row) const { return entries_[static_cast<std::size_t>(row)]; }
    // A column's text as shown, made when asked: only the rows in sight need it.
    QString TextAt(int row, int column) const;

    // How two rows order in a column: numbers by value (a test not finished below
    // 0, another outcome below that), texts in natural order (NaturalCollator).
    // Negative, 0 or positive.
    int Compare(int rowA, int rowB, int column) const;

    // How two different rows order after their column ties: by class (so that
    // this alone orders by class), surname
    // and first name, then a student's attempts in their order (by the records'
    // times where known), then the order the lines were read in. Negative or
    // positive; the order is made once per load, as every sort asks for it.
    int CompareTies(int rowA, int rowB) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void ForgetOrders();
    // The text of a column; the note with at most lineLength bytes of the line.
    std::string Utf8At(std::size_t row, int column,
                       std::size_t lineLength = std::string::npos) const;
    const std::vector<int>& RanksOf(int column) const;
    const std::vector<int>& TieOrder() const;

    std::vector<LogEntry> entries_;
    // A text column's place in natural order, row after row, made the first time
    // the column is sorted: its distinct texts are put in order once, so that
    // sorting compares numbers.
    mutable std::array<std::vector<int>, ColumnCount> ranks_;
    mutable std::vector<int> tieOrder_; // each row's place in the order of CompareTies
};

// The order of classes, names and files as people read them: Russian, any case,
// digits by their number ("pc2" before "pc10").
QCollator NaturalCollator();

// What the correct-answers column says: the number, "не завершён" for a test
// closed before the end, nothing for another outcome.
QString CorrectText(const LogRecord& record);

// The loaded log lines as a table model for the view: one row per line, in load
// order. Sorting and filtering are left to ResultsFilter; reading the files to
// the window, which hands the entries over whole on every load.
#pragma once

#include "results/log_entries.h"

#include <QAbstractTableModel>

#include <vector>

class ResultsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Klass, Surname, Name, Correct, File, Line, Note, ColumnCount };
    // The value a column sorts by: numbers as numbers, texts as shown.
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void SetEntries(std::vector<LogEntry> entries);
    const std::vector<LogEntry>& Entries() const { return entries_; }
    const LogEntry& EntryAt(int row) const { return entries_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<LogEntry> entries_;
};

// What the note column says of a line: why it is marked, or nothing.
QString EntryNote(const LogEntry& entry);

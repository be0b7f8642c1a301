// SPDX-License-Identifier: GPL-3.0-or-later
// The journal as a table model for the view: one row per student, in the
// journal's order (class, surname, name). Each column gives Qt::UserRole as its
// sort key, so that a proxy sorts classes by number and names in Russian order,
// ties keeping that order; the tooltip is the counted line as it was typed.
// Building the journal is left to journal.h, choosing what it holds to the window.
#pragma once

#include "results/journal.h"

#include <QAbstractTableModel>

class JournalModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Klass, Surname, Name, Mark, Correct, Attempts, Date, Note, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void SetJournal(Journal journal);
    const Journal& Rows() const { return journal_; }
    const JournalRow& RowAt(int row) const { return journal_.rows[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    Journal journal_;
    // Each row's place when sorted by surname and by first name.
    std::vector<int> bySurname_, byName_;
};

// What the journal's note column says of a student: how many attempts were not
// finished, and whether their order is known.
QString JournalNote(const JournalRow& row);

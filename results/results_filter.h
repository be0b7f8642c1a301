// SPDX-License-Identifier: GPL-3.0-or-later
// The view's order and filter over ResultsModel: by default by class, then
// surname and first name, with classes in their natural order ("5А" before
// "10Б"); any column can be chosen instead, the class and surname then breaking
// ties. Which rows are kept is the EntryFilter's rule.
#pragma once

#include "results/entry_filter.h"

#include <QSortFilterProxyModel>

class ResultsFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ResultsFilter(QObject* parent = nullptr);

    void SetFilter(EntryFilter filter);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    EntryFilter filter_;
};

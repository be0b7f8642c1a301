// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/results_filter.h"

#include "results/results_model.h"

ResultsFilter::ResultsFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void ResultsFilter::SetFilter(EntryFilter filter) {
    filter_ = std::move(filter);
    invalidateFilter();
}

bool ResultsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return filter_.Accepts(static_cast<const ResultsModel*>(sourceModel())->EntryAt(sourceRow));
}

bool ResultsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // The chosen column first, then the model's ties (class, surname and first
    // name, a student's attempts, the order of reading).
    const auto* model = static_cast<const ResultsModel*>(sourceModel());
    const int a = left.row(), b = right.row();
    if (a == b)
        return false;
    // The ties begin with the class: sorting by it needs nothing else.
    if (left.column() != ResultsModel::Klass)
        if (const int order = model->Compare(a, b, left.column()))
            return order < 0;
    return model->CompareTies(a, b) < 0;
}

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
    // The chosen column first, then class, surname and first name, then a
    // student's attempts in their order (by the records' times where known),
    // then the order the lines were read in.
    static constexpr int tieBreak[] = {ResultsModel::Klass, ResultsModel::Surname,
                                       ResultsModel::Name};
    const auto* model = static_cast<const ResultsModel*>(sourceModel());
    auto compare = [&](int column) { return model->Compare(left.row(), right.row(), column); };
    if (const int order = compare(left.column()))
        return order < 0;
    for (const int column : tieBreak)
        if (const int order = compare(column))
            return order < 0;
    const LogEntry& a = model->EntryAt(left.row());
    const LogEntry& b = model->EntryAt(right.row());
    if (a.IsStudent() && b.IsStudent() && a.Identity().key == b.Identity().key)
        return a.attempt < b.attempt;
    return left.row() < right.row();
}

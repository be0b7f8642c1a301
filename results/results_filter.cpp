#include "results/results_filter.h"

#include "results/results_model.h"

QCollator NaturalCollator() {
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

ResultsFilter::ResultsFilter(QObject* parent)
    : QSortFilterProxyModel(parent), collator_(NaturalCollator()) {
    setSortRole(ResultsModel::SortRole);
}

void ResultsFilter::SetKlass(const std::optional<QString>& klass) {
    klass_ = klass;
    invalidateFilter();
}

void ResultsFilter::SetText(const QString& text) {
    text_ = text;
    invalidateFilter();
}

bool ResultsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* model = static_cast<const ResultsModel*>(sourceModel());
    const LogRecord& r = model->EntryAt(sourceRow).record;
    if (klass_ && QString::fromStdString(r.klass) != *klass_)
        return false;
    return text_.isEmpty() || QString::fromStdString(r.text).contains(text_, Qt::CaseInsensitive);
}

bool ResultsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // The chosen column first, then class, surname and first name, then the order
    // the lines were read in, so that a student's attempts stay in their order.
    static constexpr int tieBreak[] = {ResultsModel::Klass, ResultsModel::Surname,
                                       ResultsModel::Name};
    auto compare = [&](int column) {
        const QVariant a = left.siblingAtColumn(column).data(ResultsModel::SortRole);
        const QVariant b = right.siblingAtColumn(column).data(ResultsModel::SortRole);
        if (a.typeId() == QMetaType::QString)
            return collator_.compare(a.toString(), b.toString());
        const QPartialOrdering order = QVariant::compare(a, b);
        return order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
    };
    if (const int order = compare(left.column()))
        return order < 0;
    for (const int column : tieBreak)
        if (const int order = compare(column))
            return order < 0;
    return left.row() < right.row();
}

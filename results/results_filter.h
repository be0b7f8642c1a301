// SPDX-License-Identifier: GPL-3.0-or-later
// The view's order and filter over ResultsModel: by default by class, then
// surname and first name, with classes in their natural order ("5А" before
// "10Б"); any column can be chosen instead, the class and surname then breaking
// ties. Rows can be kept to one class and to those that hold a text.
#pragma once

#include <QSortFilterProxyModel>

#include <optional>

class ResultsFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ResultsFilter(QObject* parent = nullptr);

    // Keeps only the rows of this class (no class keeps every class) whose line
    // holds the text, in any case.
    void SetFilter(const std::optional<QString>& klass, const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    std::optional<QString> klass_;
    QString text_;
};

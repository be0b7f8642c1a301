// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/sort_menu.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

// Rebuilds the menu each time it is about to show, for the table that shownTable returns then,
// which must not be null. The checks are set from the header's sort indicator, and the items sort
// through sortByColumn, so the header alone holds the sort state and the menu agrees with clicks
// on it.
void AttachSortMenu(QMenu* menu, const std::function<QTableView*()>& shownTable) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, shownTable] {
        menu->clear();
        // clear() removes the items but not their group, a child of the menu, so without this a
        // group would be left behind at each opening.
        qDeleteAll(menu->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly));
        QTableView* table = shownTable();
        const QAbstractItemModel* model = table->model();
        const QHeaderView* header = table->horizontalHeader();
        auto* columns = new QActionGroup(menu);
        for (int column = 0; model != nullptr && column < model->columnCount(); ++column) {
            if (table->isColumnHidden(column))
                continue;
            // An "&" of the title is shown, not taken as the item's mnemonic.
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            QAction* item =
                menu->addAction(QString(title).replace(u'&', QStringLiteral("&&")), table, [=] {
                    // The order is read when the item is chosen, so changing the column keeps the
                    // direction.
                    table->sortByColumn(column, table->horizontalHeader()->sortIndicatorOrder());
                });
            item->setCheckable(true);
            item->setChecked(header->sortIndicatorSection() == column);
            // The group is exclusive, so at most one column is checked.
            columns->addAction(item);
        }
        menu->addSeparator();
        QAction* descending = menu->addAction(QStringLiteral("По &убыванию"), table, [table] {
            const QHeaderView* header = table->horizontalHeader();
            // Sorts the same column again with the order turned round.
            table->sortByColumn(header->sortIndicatorSection(),
                                header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder);
        });
        descending->setCheckable(true);
        descending->setChecked(header->sortIndicatorOrder() == Qt::DescendingOrder);
    });
}

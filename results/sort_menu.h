// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting a table by keyboard: a menu with one item per column of the table's
// model, the column it is sorted by checked, and a check for the descending
// order. The header's click sorts only by mouse; this menu is the same order
// for the keyboard and for a screen reader. The items are made when the menu
// opens, for the table shown then and the columns its model has.
#pragma once

#include <functional>

class QMenu;
class QTableView;

void AttachSortMenu(QMenu* menu, const std::function<QTableView*()>& shownTable);

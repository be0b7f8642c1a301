// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears of the window's combo boxes. Qt on Linux names a
// combo box by its current item and leaves the accessible name set in the .ui
// unused; Orca 48 (beside Qt 6.8) then says the item twice around its role
// ("Класс: Все классы combo box Все классы"). From Qt 6.8 on, a read-only
// combo box is named by its accessible name or its label, as Qt does on
// Windows, gives its current item as the value text Orca reads ("Класс: combo
// box Все классы") and as its selection, which Orca reads when the item
// changes. Its list, actions and events stay Qt's; older Qt, whose readers
// take the label for the name, is left as it is.
#pragma once

// Once per application object, before the window shows.
void InstallComboBoxReading();

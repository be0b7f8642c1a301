// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window's keys as a teacher types them, in either keyboard layout
// of a Russian school machine (US English beside Russian):
// - the shortcuts of the window's actions (Ctrl+O, Ctrl+E, Ctrl+F, …) win over a
//   field's own use of the key: a line edit takes Ctrl+E for "end of line";
// - a Cyrillic mnemonic (Alt+Ф for «Файл», Alt+П for a label's field, a tab's)
//   answers also to the Latin letter on the same key, which is all that Qt sees
//   of the key in the Latin layout; in the Russian one beside a Latin layout Qt
//   sees both letters, and one press still does what the mnemonic does, once;
//   inside an open menu a letter of either layout picks the item whose
//   mnemonic is on its key;
// - F10 opens the first menu.
// What the actions and menus do is left to the window.
#pragma once

#include <QObject>

class QKeyEvent;
class QMainWindow;
class QMenu;

class WindowKeys : public QObject {
    Q_OBJECT

public:
    // Sets up the keys of the window's actions, menus and labels as they are now;
    // the window owns the object.
    explicit WindowKeys(QMainWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InWindow(QObject* object) const;
    bool IsActionShortcut(const QKeyEvent& key) const;
    // A letter typed in an open menu picks the item whose mnemonic is on its key.
    bool PickMenuItemOfOtherLayout(QMenu* menu, const QKeyEvent& key);

    QMainWindow* window_;
};

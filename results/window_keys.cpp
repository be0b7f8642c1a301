// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/window_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// The keys of a Russian keyboard: the Latin letter and the Cyrillic one on each.
constexpr char16_t LatinKeys[] = u"qwertyuiop[]asdfghjkl;'zxcvbnm,.`";
constexpr char16_t CyrillicKeys[] = u"йцукенгшщзхъфывапролджэячсмитьбюё";
static_assert(std::size(LatinKeys) == std::size(CyrillicKeys));

// The letter on the same key of the other layout, in lower case, or a null QChar.
QChar OtherLayoutLetter(QChar c) {
    const std::u16string_view latin = LatinKeys, cyrillic = CyrillicKeys;
    const char16_t lower = c.toLower().unicode();
    if (const auto at = latin.find(lower); at != latin.npos)
        return cyrillic[at];
    if (const auto at = cyrillic.find(lower); at != cyrillic.npos)
        return latin[at];
    return {};
}

// The Qt key of a character as the keyboard reports it: letters in upper case.
Qt::Key KeyOf(QChar c) {
    return Qt::Key(c.toUpper().unicode());
}

// A key with its modifiers as a sequence (Qt 5 has no QKeyCombination).
QKeySequence KeyWith(Qt::KeyboardModifiers modifiers, Qt::Key key) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QKeySequence(QKeyCombination(modifiers, key));
#else
    return QKeySequence(int(modifiers) | int(key));
#endif
}

// The character after the single "&" of a control's text, in lower case.
QChar MnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

// Alt and the Latin letter on the key of the text's Cyrillic mnemonic, or nothing.
QKeySequence LatinMnemonicKey(const QString& text) {
    const QChar mnemonic = MnemonicOf(text);
    const QChar latin = OtherLayoutLetter(mnemonic);
    if (mnemonic.script() != QChar::Script_Cyrillic || latin.isNull())
        return {};
    return KeyWith(Qt::AltModifier, KeyOf(latin));
}

// A shortcut of the window that runs the slot. In the Russian layout beside a
// Latin one, Qt takes the key of a Cyrillic mnemonic for both its letters (Alt+Ф
// and Alt+A): the control's own mnemonic and this Latin twin both match, and Qt
// hands each press to one of them as ambiguous. They are one key, so an
// ambiguous press runs the slot too.
template <typename Slot>
void OnLatinTwin(const QKeySequence& key, QMainWindow* window, QObject* context, Slot slot) {
    auto* shortcut = new QShortcut(key, window);
    QObject::connect(shortcut, &QShortcut::activated, context, slot);
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, context, slot);
}

} // namespace

WindowKeys::WindowKeys(QMainWindow* window) : QObject(window), window_(window) {
    QMenuBar* bar = window->menuBar();
    for (QAction* menu : bar->actions()) {
        if (const QKeySequence key = LatinMnemonicKey(menu->text()); !key.isEmpty())
            OnLatinTwin(key, window, bar, [bar, menu] { bar->setActiveAction(menu); });
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (const QKeySequence key = LatinMnemonicKey(label->text());
            label->buddy() != nullptr && !key.isEmpty())
            OnLatinTwin(key, window, label,
                        [label] { label->buddy()->setFocus(Qt::ShortcutFocusReason); });
    }
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (const QKeySequence key = LatinMnemonicKey(tabs->tabText(tab)); !key.isEmpty())
                OnLatinTwin(key, window, tabs, [tabs, tab] { tabs->setCurrentIndex(tab); });
        }
    }
    connect(new QShortcut(Qt::Key_F10, window), &QShortcut::activated, bar, [bar] {
        for (QAction* menu : bar->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                bar->setActiveAction(menu);
                return;
            }
        }
    });
    // The keys reach the fields before the window's shortcuts see them.
    qApp->installEventFilter(this);
}

bool WindowKeys::InWindow(QObject* object) const {
    for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget()) {
        if (widget == window_)
            return true;
    }
    return false;
}

bool WindowKeys::IsActionShortcut(const QKeyEvent& key) const {
    const QKeySequence pressed = KeyWith(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
    const QList<QAction*> actions = window_->findChildren<QAction*>();
    return std::any_of(actions.begin(), actions.end(), [&pressed](const QAction* action) {
        return action->isEnabled() && action->shortcuts().contains(pressed);
    });
}

bool WindowKeys::PickMenuItemOfOtherLayout(QMenu* menu, const QKeyEvent& key) {
    const QString typed = key.text();
    if (typed.size() != 1 || (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    const QChar letter = typed[0].toLower();
    const QChar other = OtherLayoutLetter(letter);
    const QList<QAction*> items = menu->actions();
    auto hasItem = [&items](QChar mnemonic) {
        return std::any_of(items.begin(), items.end(), [mnemonic](const QAction* item) {
            return MnemonicOf(item->text()) == mnemonic;
        });
    };
    // An item of the letter itself keeps it.
    if (other.isNull() || hasItem(letter) || !hasItem(other))
        return false;
    QKeyEvent translated(QEvent::KeyPress, KeyOf(other), key.modifiers(), QString(other));
    QCoreApplication::sendEvent(menu, &translated);
    return true;
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == window_ &&
            IsActionShortcut(*static_cast<QKeyEvent*>(event))) {
            // Left to the shortcut: the field never sees the key.
            event->ignore();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu != nullptr && InWindow(menu))
            return PickMenuItemOfOtherLayout(menu, *static_cast<QKeyEvent*>(event));
    }
    return false;
}

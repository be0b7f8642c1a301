// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/keyboard_rules.h"

#include "platform/window/application.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <functional>

namespace {

// The child of the window that holds w: the panel it sits on, or w itself.
QWidget* TopControl(const QWidget* window, QWidget* w) {
    while (w && w->parentWidget() != window) {
        w = w->parentWidget();
    }
    return w;
}

bool IsArrowTarget(const QWidget* w) {
    return qobject_cast<const QRadioButton*>(w) || qobject_cast<const QPushButton*>(w);
}

// The entry after (or before) from that passes test, wrapping round.
QWidget* Step(const QList<QWidget*>& order, QWidget* from, bool forward,
              const std::function<bool(QWidget*)>& test) {
    const qsizetype n = order.size();
    qsizetype at = order.indexOf(from);
    if (at < 0) {
        at = forward ? -1 : n;
    }
    for (qsizetype i = 1; i <= n; ++i) {
        const qsizetype k = ((at + (forward ? i : -i)) % n + n) % n;
        if (test(order[k])) {
            return order[k];
        }
    }
    return nullptr;
}

} // namespace

KeyboardRules::KeyboardRules(QWidget* window) : QObject(window), window_(window) {
    // An application filter sees keys before the focused control does.
    qApp->installEventFilter(this);
}

KeyboardRules::~KeyboardRules() {
    qApp->removeEventFilter(this);
}

void KeyboardRules::AddDefaultButton(QPushButton* button) {
    defaultButtons_.append(button);
}

QWidget* KeyboardRules::FocusedControl() const {
    QWidget* focus = window_->focusWidget();
    return focus == window_ ? nullptr : focus;
}

QList<QWidget*> KeyboardRules::TabOrder() const {
    QList<QWidget*> chain;
    for (QWidget* w = window_->nextInFocusChain(); w && w != window_; w = w->nextInFocusChain()) {
        if (window_->isAncestorOf(w)) {
            chain.append(w);
        }
    }
    auto rank = [this, &chain](QWidget* w) { return chain.indexOf(TopControl(window_, w)); };
    std::stable_sort(chain.begin(), chain.end(),
                     [&rank](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    return chain;
}

bool KeyboardRules::CanFocus(const QWidget* control) const {
    return control && control != window_ && window_->isAncestorOf(control) &&
           control->isVisibleTo(window_) && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}

bool KeyboardRules::IsTabStop(const QWidget* control) const {
    if (!CanFocus(control) || !(control->focusPolicy() & Qt::TabFocus)) {
        return false;
    }
    const auto* radio = qobject_cast<const QRadioButton*>(control);
    return !radio || radio->isChecked();
}

void KeyboardRules::FocusFirstTabStop() {
    QWidget* first = Step(TabOrder(), nullptr, true, [this](QWidget* w) { return IsTabStop(w); });
    (first ? first : window_)->setFocus(Qt::ActiveWindowFocusReason);
}

bool KeyboardRules::FocusNextPrevChild(bool next) {
    QWidget* focus = FocusedControl();
    if (focus && !CanFocus(focus)) {
        window_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    FocusNextTabStop(next);
    return true;
}

void KeyboardRules::FocusNextTabStop(bool forward) {
    QWidget* target =
        Step(TabOrder(), FocusedControl(), forward, [this](QWidget* w) { return IsTabStop(w); });
    if (target) {
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
}

bool KeyboardRules::MoveByArrow(QWidget* from, bool forward) {
    QWidget* panel = from->parentWidget();
    QWidget* target = Step(TabOrder(), from, forward, [this, panel](QWidget* w) {
        return w->parentWidget() == panel && CanFocus(w);
    });
    if (target && target != from) {
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        auto* radio = qobject_cast<QRadioButton*>(target);
        if (radio && !radio->isChecked()) {
            radio->click();
        }
    }
    return true;
}

void KeyboardRules::PressDefaultButton() {
    auto* focused = qobject_cast<QPushButton*>(FocusedControl());
    if (focused && CanFocus(focused)) {
        focused->click();
        return;
    }
    for (QPushButton* button : defaultButtons_) {
        if (CanFocus(button)) {
            button->click();
            return;
        }
    }
}

bool KeyboardRules::HandleKey(QWidget* receiver, QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
            return false;
        }
        FocusNextTabStop(key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (mods != Qt::NoModifier || receiver != FocusedControl() || !IsArrowTarget(receiver)) {
            return false;
        }
        return MoveByArrow(receiver, key->key() == Qt::Key_Right || key->key() == Qt::Key_Down);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier) {
            return false;
        }
        PressDefaultButton();
        return true;
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

bool KeyboardRules::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (receiver && receiver->window() == window_) {
            return HandleKey(receiver, static_cast<QKeyEvent*>(event));
        }
        break;
    }
    case QEvent::WindowActivate:
        // Later activations (after a box, a restore) keep the focus where it was.
        if (watched == window_ && !activated_) {
            activated_ = true;
            FocusFirstTabStop();
        }
        break;
    case QEvent::ContextMenu:
        EnsureQtTranslation();
        break;
    default:
        break;
    }
    return false;
}

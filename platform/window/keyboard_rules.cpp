// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/keyboard_rules.h"

#include "platform/window/application.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <functional>

namespace {

// Tests isVisibleTo rather than isVisible, so the answer holds even while the window itself is
// hidden. The window never counts as its own control, and a null control fails first.
bool CanFocus(const QWidget* window, const QWidget* control) {
    return control && control != window && window->isAncestorOf(control) &&
           control->isVisibleTo(window) && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}

bool IsTabStop(const QWidget* window, const QWidget* control) {
    if (!CanFocus(window, control) || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    // With none of its radio buttons checked, a panel offers Tab no radio button at all; arrows
    // still reach them, since MoveByArrow tests only CanFocus.
    const auto* radio = qobject_cast<const QRadioButton*>(control);
    return !radio || radio->isChecked();
}

// The window's controls in focus-chain order, grouped by the child of the
// window that holds each (its panel, or the control itself) in that order.
QList<QWidget*> TabOrder(QWidget* window) {
    QList<QWidget*> chain;
    // The focus chain is a ring, so the walk ends on coming back to the window; hidden and
    // disabled controls are collected too, and left to the caller's test.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (window->isAncestorOf(w))
            chain.append(w);
    }
    const auto rank = [window, &chain](QWidget* w) {
        while (w && w->parentWidget() != window)
            w = w->parentWidget();
        return chain.indexOf(w);
    };
    std::stable_sort(chain.begin(), chain.end(),
                     [&rank](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    return chain;
}

// The entry after (or before) from that passes test, wrapping round.
QWidget* Step(const QList<QWidget*>& order, QWidget* from, bool forward,
              const std::function<bool(QWidget*)>& test) {
    const qsizetype n = order.size();
    qsizetype at = order.indexOf(from);
    // An absent or null start sits just outside the list, so the first step lands on entry 0 going
    // forward or on n - 1 going back.
    if (at < 0)
        at = forward ? -1 : n;
    for (qsizetype i = 1; i <= n; ++i) {
        // Adding n keeps the index from going negative: with n = 4, one step back from 0 gives -1,
        // then 3. As i runs up to n, a listed start is tested last and may itself be returned; an
        // empty list never reaches the division.
        const qsizetype k = ((at + (forward ? i : -i)) % n + n) % n;
        if (test(order[k]))
            return order[k];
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

// The order of calls is the order of preference for Enter. Only the pointer is kept, so the button
// must live as long as keys are handled.
void KeyboardRules::AddDefaultButton(QPushButton* button) {
    defaultButtons_.append(button);
}

QWidget* KeyboardRules::FocusedControl() const {
    QWidget* focus = window_->focusWidget();
    return focus == window_ ? nullptr : focus;
}

// Answers true even when nothing moved, so the caller takes the request as handled.
bool KeyboardRules::FocusNextPrevChild(bool next) {
    QWidget* focus = FocusedControl();
    if (focus && !CanFocus(window_, focus))
        window_->setFocus(Qt::OtherFocusReason);
    else
        FocusNextTabStop(next);
    return true;
}

// The walk starts from the focused control even when that is no tab stop, such as an unchecked
// radio button. Without any stop the focus stays put.
void KeyboardRules::FocusNextTabStop(bool forward) {
    QWidget* target = Step(TabOrder(window_), FocusedControl(), forward,
                           [this](QWidget* w) { return IsTabStop(window_, w); });
    if (target)
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// Only controls with the same direct parent are candidates, and the ends wrap: Right on the last
// goes to the first.
void KeyboardRules::MoveByArrow(QWidget* from, bool forward) {
    QWidget* panel = from->parentWidget();
    QWidget* target = Step(TabOrder(window_), from, forward, [this, panel](QWidget* w) {
        return w->parentWidget() == panel && CanFocus(window_, w);
    });
    if (!target || target == from)
        return;
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    auto* radio = qobject_cast<QRadioButton*>(target);
    // A click, unlike setChecked, also emits clicked, so the button's handler runs as it does for
    // the mouse.
    if (radio && !radio->isChecked())
        radio->click();
}

void KeyboardRules::PressDefaultButton() {
    auto* focused = qobject_cast<QPushButton*>(FocusedControl());
    if (focused && CanFocus(window_, focused)) {
        focused->click();
        return;
    }
    // Hidden or disabled buttons are passed over, so one key can serve several buttons of which
    // one is usable at a time.
    const auto shown = std::find_if(defaultButtons_.cbegin(), defaultButtons_.cend(),
                                    [this](QPushButton* b) { return CanFocus(window_, b); });
    if (shown != defaultButtons_.cend())
        (*shown)->click();
}

bool KeyboardRules::HandleKey(QWidget* receiver, QKeyEvent* key) {
    // Keypad keys carry a modifier of their own; without dropping it, the keypad's Enter would
    // fail the NoModifier test below.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (mods & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        FocusNextTabStop(key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // A key that a control ignores is offered to its parents and passes the filter again;
        // comparing with the focused control keeps that second pass from moving the focus.
        if (mods != Qt::NoModifier || receiver != FocusedControl() ||
            !(qobject_cast<QRadioButton*>(receiver) || qobject_cast<QPushButton*>(receiver)))
            return false;
        MoveByArrow(receiver, key->key() == Qt::Key_Right || key->key() == Qt::Key_Down);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier)
            return false;
        PressDefaultButton();
        return true;
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// True stops the event, false lets it travel on. The filter sees the whole application's events,
// so the window check leaves message boxes their own keys.
bool KeyboardRules::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (receiver && receiver->window() == window_)
            return HandleKey(receiver, static_cast<QKeyEvent*>(event));
        break;
    }
    case QEvent::WindowActivate:
        // Later activations (after a box, a restore) keep the focus where it was.
        if (watched == window_ && !activated_) {
            activated_ = true;
            QWidget* first = Step(TabOrder(window_), nullptr, true,
                                  [this](QWidget* w) { return IsTabStop(window_, w); });
            (first ? first : window_)->setFocus(Qt::ActiveWindowFocusReason);
        }
        break;
    // The translation has to be in place before the control builds its menu from Qt's texts.
    case QEvent::ContextMenu:
        EnsureQtTranslation();
        break;
    default:
        break;
    }
    return false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keyboard rules: Tab order, arrows, Enter and Escape.
#include "platform/vcl/controls.h"
#include "platform/vcl/forms.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <functional>

namespace {

// The child of the form that holds w: the panel it sits on, or w itself.
QWidget* TopControl(const QWidget* form, QWidget* w) {
    while (w && w->parentWidget() != form) {
        w = w->parentWidget();
    }
    return w;
}

bool IsArrowTarget(const QWidget* w) {
    return qobject_cast<const QRadioButton*>(w) || qobject_cast<const TBitBtn*>(w);
}

// The entry after (or before) from in order that passes test, wrapping round;
// from itself need not be in order.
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

QList<QWidget*> TForm::TabOrder() const {
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w)) {
            chain.append(w);
        }
    }
    // The window's order groups the controls by the panel they sit on, the
    // panels in their own focus-chain order.
    auto rank = [this, &chain](QWidget* w) { return chain.indexOf(TopControl(this, w)); };
    std::stable_sort(chain.begin(), chain.end(),
                     [&rank](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    return chain;
}

bool TForm::CanFocus(const QWidget* control) const {
    return control && control != this && isAncestorOf(control) && control->isVisibleTo(this) &&
           control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

bool TForm::IsTabStop(const QWidget* control) const {
    if (!CanFocus(control) || !(control->focusPolicy() & Qt::TabFocus)) {
        return false;
    }
    const auto* radio = qobject_cast<const QRadioButton*>(control);
    return !radio || radio->isChecked();
}

bool TForm::focusNextPrevChild(bool next) {
    // Qt comes here when the focused control is hidden or disabled: the focus
    // then stays with the window itself instead of moving on.
    QWidget* focus = ActiveControl();
    if (focus && !CanFocus(focus)) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    FocusNextTabStop(next);
    return true;
}

void TForm::FocusNextTabStop(bool forward) {
    QWidget* target =
        Step(TabOrder(), ActiveControl(), forward, [this](QWidget* w) { return IsTabStop(w); });
    if (target) {
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
}

bool TForm::MoveByArrow(QWidget* from, bool forward) {
    QWidget* panel = from->parentWidget();
    QWidget* target = Step(TabOrder(), from, forward, [this, panel](QWidget* w) {
        return w->parentWidget() == panel && CanFocus(w);
    });
    if (target && target != from) {
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // A radio button reached by the arrows reports a click and so becomes
        // the checked one, as in a dialog of the original platform.
        auto* radio = qobject_cast<QRadioButton*>(target);
        if (radio && !radio->isChecked()) {
            radio->click();
        }
    }
    return true;
}

bool TForm::PressDefaultButton() {
    QWidget* focus = ActiveControl();
    auto* focusedButton = qobject_cast<QPushButton*>(focus);
    if (focusedButton && CanFocus(focusedButton)) {
        focusedButton->click();
        return true;
    }
    for (QWidget* w : TabOrder()) {
        auto* button = qobject_cast<TBitBtn*>(w);
        if (button && button->IsDefault() && CanFocus(button)) {
            button->click();
            return true;
        }
    }
    return false;
}

bool TForm::HandleKey(QWidget* receiver, QKeyEvent* key) {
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
        if (mods != Qt::NoModifier || receiver != ActiveControl() || !IsArrowTarget(receiver)) {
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
        // No button has the cancel role.
        return true;
    default:
        return false;
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* receiver = qobject_cast<QWidget*>(watched);
        if (receiver && receiver->window() == this) {
            return HandleKey(receiver, static_cast<QKeyEvent*>(event));
        }
    }
    return QWidget::eventFilter(watched, event);
}

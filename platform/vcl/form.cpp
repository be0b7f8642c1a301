// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/form.h"

#include "platform/vcl/application.h"
#include "platform/vcl/bit_btn.h"
#include "platform/vcl/dialog_frame.h"
#include "platform/vcl/panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <functional>

TForm::TForm(QWidget* parent) : TControl<QWidget>(parent) {
    // A dialog frame: a caption with the close button alone, no window-menu
    // button, and no resizing once shown (see showEvent).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFocusPolicy(Qt::NoFocus);
    // Keys reach the focused control before its own handling; the filter sees
    // them first to apply the window's keyboard rules.
    qApp->installEventFilter(this);
    if (Application) {
        connect(Application, &TApplication::SessionEnding, this, &TForm::EndSession);
    }
}

TForm::~TForm() {
    qApp->removeEventFilter(this);
}

QWidget* TForm::ActiveControl() const {
    QWidget* focus = focusWidget();
    return focus == this ? nullptr : focus;
}

void TForm::AlignPanels() {
    QRect rest = rect();
    QList<TPanel*> panels = findChildren<TPanel*>(QString(), Qt::FindDirectChildrenOnly);
    for (TPanel* panel : panels) {
        if (panel->Align() == TPanel::alBottom && !panel->isHidden()) {
            const int height = panel->height();
            panel->setGeometry(rest.left(), rest.bottom() + 1 - height, rest.width(), height);
            rest.setBottom(rest.bottom() - height);
        }
    }
    for (TPanel* panel : panels) {
        if (panel->Align() == TPanel::alClient && !panel->isHidden()) {
            panel->setGeometry(rest);
        }
    }
}

bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !activated_) {
        // The first activation alone counts: Qt reports another one after every
        // message box, switch of program or restore, which the window ignores.
        activated_ = true;
        const QList<QWidget*> order = TabOrder();
        const auto first =
            std::find_if(order.begin(), order.end(), [this](QWidget* w) { return IsTabStop(w); });
        if (first != order.end()) {
            (*first)->setFocus(Qt::ActiveWindowFocusReason);
        } else {
            setFocus(Qt::ActiveWindowFocusReason);
        }
        const bool result = QWidget::event(event);
        Fire(onActivate_);
        return result;
    }
    return QWidget::event(event);
}

void TForm::showEvent(QShowEvent* event) {
    // A window shown again after a close is open again for the end of the session.
    closed_ = false;
    AlignPanels();
    DropWindowMenuButton(this);
    QWidget::showEvent(event);
    if (!sizeLocked_) {
        sizeLocked_ = true;
        setFixedSize(size());
        // The window takes the input when it first shows, also where no window
        // manager hands it over.
        activateWindow();
    }
}

void TForm::resizeEvent(QResizeEvent* event) {
    AlignPanels();
    QWidget::resizeEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    // A close asked for while the session manager saves the session is part of
    // the logout: it must go through (its error goes to standard error then).
    const bool sessionEnding = qApp->isSavingSession();
    closing_ = true;
    const bool done = Fire(onClose_);
    closing_ = false;
    // A handler that raised has had its error shown; the window stays open and
    // the next close runs the handler again.
    if (done || sessionEnding) {
        closed_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm::EndSession() {
    if (closing_ || closed_) {
        return;
    }
    closing_ = true;
    Fire(onClose_);
    closing_ = false;
    closed_ = true;
}

// The keyboard rules: Tab order, arrows, Enter and Escape.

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
        if (button && button->HasDefaultRole() && CanFocus(button)) {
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

// Where the window goes on the screen, and at which scale it fits there.

namespace {

// The frame a window manager adds, in the window's own pixels: it isn't known
// before the window is first shown, so a caption bar and thin borders are
// allowed for.
constexpr QMargins kFrameAllowance(4, 30, 4, 4);

} // namespace

void TForm::setOuterPosition(const QPoint& p) {
    designPosition_ = p;
    PlaceOnScreen();
}

double TForm::FitFactor() const {
    const QScreen* s = screen();
    const qreal scale = s->devicePixelRatio();
    const QSizeF available = QSizeF(s->availableGeometry().size()) * scale;
    const QSize outer = size().grownBy(kFrameAllowance);
    const qreal fit =
        std::min(available.width() / outer.width(), available.height() / outer.height());
    if (fit >= scale) {
        return 1.0;
    }
    // The largest scale that fits, but never below the window's own size.
    return std::min(1.0, std::max(fit, 1.0) / scale);
}

void TForm::PlaceOnScreen() {
    const QScreen* s = screen();
    const qreal scale = s->devicePixelRatio();
    const QRect available = s->availableGeometry();
    const QSize outer = size().grownBy(kFrameAllowance);
    // The position is a screen pixel, whatever the scale; the window moves left
    // and up from it as far as it takes to lie inside the available area.
    QPoint p = s->geometry().topLeft() +
               QPoint(qRound(designPosition_.x() / scale), qRound(designPosition_.y() / scale));
    p.setX(std::max(available.left(), std::min(p.x(), available.right() + 1 - outer.width())));
    p.setY(std::max(available.top(), std::min(p.y(), available.bottom() + 1 - outer.height())));
    move(p);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/forms.h"

#include "platform/vcl/application.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/dialog_frame.h"
#include "platform/vcl/events.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>

#include <algorithm>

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
    QList<TPanel*> panels = findChildren<TPanel*>(Qt::FindDirectChildrenOnly);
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
        Guarded([this] { emit OnActivate(); });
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
    const bool done = Guarded([this] { emit OnClose(); });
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
    Guarded([this] { emit OnClose(); });
    closing_ = false;
    closed_ = true;
}

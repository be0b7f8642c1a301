// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/panel.h"

#include "platform/vcl/form.h"

#include <QEvent>

namespace {

void AlignFormPanels(QWidget* panel) {
    if (auto* form = qobject_cast<TForm*>(panel->parentWidget())) {
        form->AlignPanels();
    }
}

} // namespace

TPanel::TPanel(QWidget* parent) : TControl<QFrame>(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFocusPolicy(Qt::NoFocus);
    setBevelInner(bvNone);
}

void TPanel::setAlign(TAlign align) {
    align_ = align;
    AlignFormPanels(this);
}

void TPanel::setBevelInner(TBevelCut cut) {
    // A bevel is a 1-pixel line, light at the top and left when raised, dark when
    // lowered, the other way round at the bottom and right. QFrame draws these
    // with the same pixels: the raised outer bevel alone as a raised panel, two
    // raised ones as a panel two lines wide, a lowered one inside it as a raised
    // box.
    if (cut == bvLowered) {
        setFrameShape(QFrame::Box);
        setFrameShadow(QFrame::Raised);
        setLineWidth(1);
    } else {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setLineWidth(cut == bvRaised ? 2 : 1);
    }
    setMidLineWidth(0);
}

bool TPanel::event(QEvent* event) {
    const bool result = TControl<QFrame>::event(event);
    // ShowToParent and HideToParent come with every show() and hide(), whether
    // or not the window is on the screen yet.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        AlignFormPanels(this);
    }
    return result;
}

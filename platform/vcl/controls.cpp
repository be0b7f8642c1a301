// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/controls.h"

#include "platform/vcl/forms.h"

#include <QEvent>
#include <QFontMetrics>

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
    ShowBevels();
}

void TPanel::setAlign(TAlign align) {
    align_ = align;
    AlignFormPanels(this);
}

void TPanel::setBevelOuter(TBevelCut cut) {
    outer_ = cut;
    ShowBevels();
}

void TPanel::setBevelInner(TBevelCut cut) {
    inner_ = cut;
    ShowBevels();
}

void TPanel::ShowBevels() {
    // A bevel is a 1-pixel line, light at the top and left when raised, dark when
    // lowered, the other way round at the bottom and right. QFrame draws these
    // with the same pixels: one bevel as a panel, two alike as a panel two lines
    // wide, a raised one round a lowered one as a raised box, a lowered one round
    // a raised one as a sunken box.
    const bool outer = outer_ != bvNone, inner = inner_ != bvNone;
    const TBevelCut first = outer ? outer_ : inner_;
    const int shadow = first == bvRaised ? QFrame::Raised : QFrame::Sunken;
    if (!outer && !inner) {
        setFrameStyle(QFrame::NoFrame);
    } else if (outer && inner && outer_ != inner_) {
        setFrameStyle(QFrame::Box | shadow);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::Panel | shadow);
        setLineWidth(outer && inner ? 2 : 1);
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

TLabel::TLabel(QWidget* parent) : TControl<QLabel>(parent) {
    // The panel under a label shows through it in the same colour a filled label
    // would paint; a filled label would cut its box out of the panel's painting,
    // which then costs more to clip than the label saves.
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    FitToText();
}

void TLabel::setText(const QString& text) {
    QLabel::setText(text);
    FitToText();
    NameAfterCaption();
}

void TLabel::setAccessibleCaption(const QString& caption) {
    accessibleCaption_ = caption;
    NameAfterCaption();
}

void TLabel::NameAfterCaption() {
    // setAccessibleName tells a running screen reader of the change itself.
    if (!accessibleCaption_.isEmpty()) {
        setAccessibleName(accessibleCaption_ + u' ' + text());
    }
}

void TLabel::setLayout(TTextLayout layout) {
    const Qt::Alignment vertical = layout == tlTop      ? Qt::AlignTop
                                   : layout == tlCenter ? Qt::AlignVCenter
                                                        : Qt::AlignBottom;
    setAlignment(Qt::AlignLeft | vertical);
}

void TLabel::changeEvent(QEvent* event) {
    TControl<QLabel>::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitToText();
    }
}

void TLabel::showEvent(QShowEvent* event) {
    if (fitPending_) {
        Fit();
    }
    TControl<QLabel>::showEvent(event);
}

void TLabel::FitToText() {
    // Measuring loads the font. Until the label is on the screen its size shows
    // nowhere, and the window description passes it through interim fonts, so
    // the fit waits for the show and is done once.
    if (isVisible()) {
        Fit();
    } else {
        fitPending_ = true;
    }
}

void TLabel::Fit() {
    fitPending_ = false;
    // The box of one line of the text: its advance and the font's full height.
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(text()), metrics.height());
}

TStaticText::TStaticText(QWidget* parent) : TControl<QLabel>(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

TRadioButton::TRadioButton(QWidget* parent) : TControl<QRadioButton>(parent) {
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TRadioButton::SetChecked(bool checked) {
    if (checked || !autoExclusive()) {
        setChecked(checked);
        return;
    }
    // An exclusive group refuses to uncheck its checked button; leaving the group
    // for the moment lets it go.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

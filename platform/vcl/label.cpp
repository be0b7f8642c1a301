// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/label.h"

#include <QEvent>
#include <QFontMetrics>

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

void TLabel::setCaption(const QString& text) {
    setText(text);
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

void TLabel::setTextLayout(TTextLayout layout) {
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/static_text.h"

// Configures the label once at construction; the plain format makes markup in its text show
// literally.
TStaticText::TStaticText(QWidget* parent) : TControl<QLabel>(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

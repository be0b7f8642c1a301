// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/radio_button.h"

TRadioButton::TRadioButton(QWidget* parent) : TControl<QRadioButton>(parent) {
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TRadioButton::Uncheck() {
    // An exclusive group refuses to uncheck its checked button; leaving the group
    // for the moment lets it go.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(exclusive);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A radio button whose caption is clipped at its right edge and that can be
// cleared. The buttons of one parent form one exclusive group; a radio button
// is a tab stop only while checked, and the arrow keys check the one they
// reach: TForm applies both rules.
#pragma once

#include "platform/vcl/control.h"

#include <QRadioButton>

class TRadioButton : public TControl<QRadioButton> {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget* parent = nullptr);
    // Unchecks the button even when it is the checked one of an exclusive
    // group, which setChecked(false) refuses; the group stays exclusive. Fires
    // no handler.
    void Uncheck();
};

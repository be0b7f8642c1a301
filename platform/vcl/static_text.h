// SPDX-License-Identifier: GPL-3.0-or-later
// Static text: a fixed-size block of centred, word-wrapped plain lines starting
// at the top, which never takes the focus. Its size and text are the window's.
#pragma once

#include "platform/vcl/control.h"

#include <QLabel>

class TStaticText : public TControl<QLabel> {
    Q_OBJECT
public:
    explicit TStaticText(QWidget* parent = nullptr);
};

// SPDX-License-Identifier: GPL-3.0-or-later
// A borderless single-line edit, 20 pixels high whatever its font, that refuses
// any change that would put a control character (CR, LF, TAB, NUL...) or a
// character outside Windows-1251 into the text: a typed key is dropped, a paste
// holding such a character is refused whole. setMaxLength counts characters; a
// longer paste is cut at the limit. Which characters the code page holds is
// codepage.h's; what the text means is the window's.
#pragma once

#include "platform/vcl/control.h"

#include <QLineEdit>

class TEdit : public TControl<QLineEdit> {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

protected:
    // Qt's menu, in Russian (see EnsureQtTranslation).
    void contextMenuEvent(QContextMenuEvent* event) override;
};

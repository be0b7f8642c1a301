// SPDX-License-Identifier: GPL-3.0-or-later
// A push button with an optional kind, that calls its bound click handler on a
// click, Space or Enter. Kind OK brings the caption "OK" when none is set, a
// green check-mark glyph left of the caption and the default-button role; a
// later caption change keeps all of that. What Enter presses is TForm's; how a
// handler's error is reported is events.h's.
#pragma once

#include "platform/vcl/control.h"
#include "platform/vcl/events.h"

#include <QPushButton>

class TBitBtn : public TControl<QPushButton> {
    Q_OBJECT
public:
    enum TBitBtnKind { bkCustom, bkOK };
    Q_ENUM(TBitBtnKind)

    explicit TBitBtn(QWidget* parent = nullptr);
    void setKind(TBitBtnKind kind);
    bool HasDefaultRole() const { return kind_ == bkOK; }

    // For a .ui: <property name="onClick"><enum>&amp;TMain_Form::BitBtn1Click</enum>
    // binds the handler method of the window the button sits on.
    template <class Form> void setOnClick(void (Form::*handler)()) {
        onClick_ = BindHandler(this, handler);
    }

private:
    TBitBtnKind kind_ = bkCustom;
    TNotifyEvent onClick_;
};

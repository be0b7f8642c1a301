// SPDX-License-Identifier: GPL-3.0-or-later
// A panel: a button-face box with a raised outer bevel and an optional inner
// one, that tells its form to re-arrange the panels whenever it is shown or
// hidden or its alignment changes. Where each alignment puts a panel is TForm's.
#pragma once

#include "platform/vcl/control.h"

#include <QFrame>

class TPanel : public TControl<QFrame> {
    Q_OBJECT
public:
    enum TAlign { alNone, alClient, alBottom };
    Q_ENUM(TAlign)
    enum TBevelCut { bvNone, bvLowered, bvRaised };
    Q_ENUM(TBevelCut)

    explicit TPanel(QWidget* parent = nullptr);

    void setAlign(TAlign align);
    TAlign Align() const { return align_; }
    // The bevel inside the raised outer one.
    void setBevelInner(TBevelCut cut);

protected:
    bool event(QEvent* event) override;

private:
    TAlign align_ = alNone;
};

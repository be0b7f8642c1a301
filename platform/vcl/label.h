// SPDX-License-Identifier: GPL-3.0-or-later
// A label: one line of plain text on the panel's colour, its box fitted to the
// text in its font, with an accessible name that can carry the caption of the
// value it shows. Where it sits and what it says are the window's.
#pragma once

#include "platform/vcl/control.h"

#include <QLabel>
#include <QString>

class TLabel : public TControl<QLabel> {
    Q_OBJECT
public:
    enum TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    explicit TLabel(QWidget* parent = nullptr);

    // Shows the text and fits the box to it (and renames the label, see
    // setAccessibleCaption); for a .ui, <property name="caption">.
    void setCaption(const QString& text);
    // For a label that shows a value named by another label beside it: its
    // accessible name becomes the caption, a blank and its text, and follows
    // every caption change, so that a screen reader reads "caption value".
    void setAccessibleCaption(const QString& caption);
    // Where the line sits in the label's box; with the box fitted to the text
    // this matters only for a label made taller on purpose.
    void setTextLayout(TTextLayout layout);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Fits the box to one line of the text at once when the label is on the
    // screen, else when it shows.
    void FitToText();
    void Fit();
    void NameAfterCaption();

    QString accessibleCaption_;
    bool fitPending_ = false;
};

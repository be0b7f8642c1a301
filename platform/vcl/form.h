// SPDX-License-Identifier: GPL-3.0-or-later
// The window class the program derives its window from. It gives the window a
// fixed dialog frame, places it on the screen and tells the scale at which it
// fits there, arranges its panels by their alignment, runs its activation
// handler once per run and its close handler on each close attempt (and once
// more when the desktop session ends without a close), and owns the keyboard
// rules: Tab order across panels, the radio-button tab-stop rule, arrow keys
// (which check a radio button they reach), Enter for the default button and a
// do-nothing Escape.
// Each control's own behaviour is its class's; what the handlers do is the
// program's business.
#pragma once

#include "platform/vcl/control.h"
#include "platform/vcl/events.h"

#include <QList>
#include <QWidget>

class TForm : public TControl<QWidget> {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // For a .ui: puts the outer frame's top-left corner at screen pixel p, or as
    // near it as keeps the whole window inside the screen's available area.
    void setOuterPosition(const QPoint& p);

    // What Qt's scale must be multiplied by for the whole window, frame
    // included, to fit the screen's available area: 1 when it fits, else the
    // largest scale that fits over the present one, but never below 100 %.
    double FitFactor() const;

    // The control that has the focus, or nullptr when the window itself has it.
    QWidget* ActiveControl() const;

    // Places the panels: bottom-aligned ones first along the bottom edge, then
    // client-aligned ones over what is left; hidden panels take no space. Runs by
    // itself whenever a panel is shown or hidden and when the window resizes.
    void AlignPanels();

    // For a .ui: <property name="onActivate"><enum>&amp;TMain_Form::FormActivate</enum>
    // binds the handler of the first activation: it runs the first time the
    // window becomes active, and never again in the run.
    template <class Form> void setOnActivate(void (Form::*handler)()) {
        onActivate_ = BindHandler(this, handler);
    }
    // For a .ui, as onActivate: the handler of every attempt to close the
    // window; when it raises, the window stays open.
    template <class Form> void setOnClose(void (Form::*handler)()) {
        onClose_ = BindHandler(this, handler);
    }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The window's tab order: panels in focus-chain order, each panel's controls
    // in the order QWidget::setTabOrder gave them.
    QList<QWidget*> TabOrder() const;
    // A control that is visible, enabled and takes the focus at all.
    bool CanFocus(const QWidget* control) const;
    // CanFocus and reached by Tab; a radio button only while checked.
    bool IsTabStop(const QWidget* control) const;

    // The close handling as the desktop session ends: the close handler runs as
    // on a close (its error goes to standard error then, see ShowException). It
    // doesn't run when a close went through already or is under way (its error
    // box may be on the screen), so that no close is handled twice. The end of
    // the process that follows is TApplication's.
    void EndSession();

    bool HandleKey(QWidget* receiver, QKeyEvent* key);
    void FocusNextTabStop(bool forward);
    bool MoveByArrow(QWidget* from, bool forward);
    bool PressDefaultButton();

    void PlaceOnScreen();

    TNotifyEvent onActivate_;
    TNotifyEvent onClose_;
    QPoint designPosition_;
    bool activated_ = false;
    bool sizeLocked_ = false;
    bool closing_ = false; // the close handler is running
    bool closed_ = false;  // a close went through
};

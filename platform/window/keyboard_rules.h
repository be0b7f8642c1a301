// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard rules of the program's window, as an event filter: the focus
// enters at the first tab stop when the window first becomes active; Tab and
// Shift+Tab go round the tab stops panel by panel, and a radio button is a tab
// stop only while it is checked; an arrow key on a radio button or a push button
// moves to the next one of its panel, and a radio button it reaches becomes the
// checked one; Enter presses the focused push button, else the first visible
// default button (each screen has one, its OK button); Escape does nothing. Qt's own texts
// of an edit's context menu come in Russian. What the buttons do is the window's.
#pragma once

#include <QList>
#include <QObject>

class QKeyEvent;
class QPushButton;
class QWidget;

class KeyboardRules : public QObject {
public:
    // Applies the rules to window from now on, for the life of this object.
    explicit KeyboardRules(QWidget* window);
    ~KeyboardRules() override;

    // A button that Enter presses while it is visible, wherever the focus is
    // (but on another push button). Not drawn as a default button: the OK
    // buttons look like any other.
    void AddDefaultButton(QPushButton* button);

    // The focus to the next (or previous) tab stop; when the focused control has
    // been hidden or disabled, to the window itself instead. For the window's
    // QWidget::focusNextPrevChild, which Qt calls as it hides a focused control.
    bool FocusNextPrevChild(bool next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's tab order: panels in focus-chain order, each panel's controls
    // in the order QWidget::setTabOrder gave them.
    QList<QWidget*> TabOrder() const;
    // A control that is visible, enabled and takes the focus at all.
    bool CanFocus(const QWidget* control) const;
    // CanFocus and reached by Tab; a radio button only while checked.
    bool IsTabStop(const QWidget* control) const;
    // The control that has the focus, or nullptr when the window itself has it.
    QWidget* FocusedControl() const;

    void FocusFirstTabStop();
    bool HandleKey(QWidget* receiver, QKeyEvent* key);
    void FocusNextTabStop(bool forward);
    bool MoveByArrow(QWidget* from, bool forward);
    void PressDefaultButton();

    QWidget* window_;
    QList<QPushButton*> defaultButtons_;
    bool activated_ = false;
};

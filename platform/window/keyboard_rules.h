// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keyboard rules, as an event filter: the focus enters at the first
// tab stop on the first activation; Tab and Shift+Tab go round the tab stops
// panel by panel, a radio button being one only while checked; an arrow on a
// radio or push button moves to the next of its panel, checking a radio button
// it reaches; Enter presses the focused push button, else the first visible
// default button; Escape does nothing. What the buttons do is the window's.
#pragma once

#include <QList>
#include <QObject>

class QKeyEvent;
class QPushButton;
class QWidget;

class KeyboardRules : public QObject {
public:
    explicit KeyboardRules(QWidget* window);
    ~KeyboardRules() override;

    // Enter presses it while visible, unless the focus is on another push
    // button. It isn't drawn as a default button.
    void AddDefaultButton(QPushButton* button);

    // For the window's QWidget::focusNextPrevChild, which Qt also calls as it
    // hides a focused control: then the window itself takes the focus.
    bool FocusNextPrevChild(bool next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // nullptr when the window itself has the focus.
    QWidget* FocusedControl() const;
    bool HandleKey(QWidget* receiver, QKeyEvent* key);
    void FocusNextTabStop(bool forward);
    void MoveByArrow(QWidget* from, bool forward);
    void PressDefaultButton();

    QWidget* window_;
    QList<QPushButton*> defaultButtons_;
    bool activated_ = false;
};

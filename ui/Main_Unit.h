// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: the registration screen, built from its window
// description (Main_Unit.ui) at start, and the task screen, built from its own
// (Task_Screen.ui) once the registration is done, so that the start-up pays
// for the one screen it shows; and the four handlers, connected to their events
// in the constructors. The handlers read the controls, call the test engine and
// bring the controls in line with it; the rules of the test live in the engine,
// the keyboard rules, the window's life and the error report in platform/window.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>

class KeyboardRules;
struct TaskEntry;

class TMain_Form : public QWidget {
    Q_OBJECT

public:
    explicit TMain_Form(QWidget* parent = nullptr);

    // The registration screen.
    QFrame* About_Panel;
    QLineEdit* Name_Edit;
    QLineEdit* Klass_Edit;
    QLineEdit* SecondName_Edit;
    QLabel* SecondName_Label;
    QLabel* Name_Label;
    QLabel* Klass_Label;
    QPushButton* Start_BitBtn;
    // The task screen: null until the registration is done.
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* ZagLabel = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* BigImage = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLabel* CountTextLabel = nullptr;
    QLabel* CountLabel = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void Start_BitBtnClick();
    void FormActivate();
    void BitBtn1Click();
    void FormClose();

    // What Qt's scale must be multiplied by for the window to fit the screen.
    double FitFactor() const;
    // The control that has the focus, or nullptr when the window itself has it.
    QWidget* ActiveControl() const;

protected:
    // Qt comes here as it hides a focused control, and for Tab.
    bool focusNextPrevChild(bool next) override;

private:
    // Adds the task screen's panels, hidden, with task 1 on them; the Tab order
    // goes on from the registration screen's OK button to the first option.
    void BuildTaskScreen();
    // RadioButton1 to RadioButton4: options 1 to 4.
    std::array<QRadioButton*, 4> Options() const;
    int CheckedOption() const;
    void ClearOptions();
    void ShowTaskTexts(const TaskEntry& task);
    void ShowCount(const QString& count);
    // The counter as a screen reader says it, "Правильных ответов: 3.".
    QString ScoreNews() const;
    // Every new task screen starts on the first option, unchecked; a screen
    // reader hears the news, the heading and the question first.
    void FocusFirstOption(const QString& news);

    KeyboardRules* keyboard_;
};

extern TMain_Form* Main_Form;

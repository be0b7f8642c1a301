// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: the registration screen, built from its window
// description (Main_Unit.ui) at start, and the task screen, built from its own
// (Task_Screen.ui) once the registration is done, so that the start-up pays
// for the one screen it shows; and the four handlers that their events are
// bound to. The handlers read the controls, call the test engine and
// bring the controls in line with it; the rules of the test live in the engine,
// the behaviour of the controls in the platform layer.
#pragma once

#include "platform/vcl/bit_btn.h"
#include "platform/vcl/edit.h"
#include "platform/vcl/form.h"
#include "platform/vcl/image.h"
#include "platform/vcl/label.h"
#include "platform/vcl/panel.h"
#include "platform/vcl/radio_button.h"
#include "platform/vcl/static_text.h"

#include <array>

struct TaskEntry;

class TMain_Form : public TForm {
    Q_OBJECT

public:
    explicit TMain_Form(QWidget* parent = nullptr);

    // The registration screen.
    TPanel* About_Panel;
    TEdit* Name_Edit;
    TEdit* Klass_Edit;
    TEdit* SecondName_Edit;
    TLabel* SecondName_Label;
    TLabel* Name_Label;
    TLabel* Klass_Label;
    TBitBtn* Start_BitBtn;
    // The task screen: null until the registration is done.
    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* ZagLabel = nullptr;
    TStaticText* StaticText1 = nullptr;
    TImage* BigImage = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TRadioButton* RadioButton3 = nullptr;
    TRadioButton* RadioButton4 = nullptr;
    TLabel* CountTextLabel = nullptr;
    TLabel* CountLabel = nullptr;
    TBitBtn* BitBtn1 = nullptr;

    // Bound to the window's events by the window description.
    void Start_BitBtnClick();
    void FormActivate();
    void BitBtn1Click();
    void FormClose();

private:
    // Adds the task screen's panels, hidden, with task 1 on them; the Tab order
    // goes on from the registration screen's OK button to the first option.
    void BuildTaskScreen();
    // RadioButton1 to RadioButton4: options 1 to 4.
    std::array<TRadioButton*, 4> Options() const;
    int CheckedOption() const;
    void ClearOptions();
    void ShowTaskTexts(const TaskEntry& task);
    // The counter as a screen reader says it, "Правильных ответов: 3.".
    QString ScoreNews() const;
    // Every new task screen starts on the first option, unchecked; a screen
    // reader hears the news, the heading and the question first.
    void FocusFirstOption(const QString& news);
};

extern TMain_Form* Main_Form;

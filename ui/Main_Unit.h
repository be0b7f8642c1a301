// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: the registration screen and the test screen, built
// from the window description (Main_Unit.ui), and the four handlers that its
// events are bound to. The handlers read the controls, call the test engine and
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

    TPanel* About_Panel;
    TEdit* Name_Edit;
    TEdit* Klass_Edit;
    TEdit* SecondName_Edit;
    TLabel* SecondName_Label;
    TLabel* Name_Label;
    TLabel* Klass_Label;
    TBitBtn* Start_BitBtn;
    TPanel* Panel1;
    TPanel* Panel2;
    TLabel* ZagLabel;
    TStaticText* StaticText1;
    TImage* BigImage;
    TRadioButton* RadioButton1;
    TRadioButton* RadioButton2;
    TRadioButton* RadioButton3;
    TRadioButton* RadioButton4;
    TLabel* CountTextLabel;
    TLabel* CountLabel;
    TBitBtn* BitBtn1;

    // Bound to the window's events by the window description.
    void Start_BitBtnClick();
    void FormActivate();
    void BitBtn1Click();
    void FormClose();

private:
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

// SPDX-License-Identifier: GPL-3.0-or-later
// The two screens' handlers of TMain_Form: the registration screen's OK
// (Start_BitBtnClick) and the test screen's (BitBtn1Click), with what they put
// on screen.
#include "windows/main_form.h"

#include "engine/log/result_log.h"
#include "engine/state.h"
#include "engine/task_script.h"
#include "platform/sysutils/halt.h"
#include "windows/application.h"
#include "windows/controls.h"

#include <string>

namespace {

// Carries the test from the registration fields through its tasks to the recorded result. One OK
// handler stores the identity and swaps the panels; the other passes the checked option to
// AdvanceTest and acts on the outcome, with ShowTask drawing a new task. The array fixes the order
// in which options are read, filled and cleared, so position 0 is answer 1. FocusFirstOption
// builds its description from the texts on screen, so it has to run after they are set.
constexpr std::array<ControlId, 4> Options{RadioButton1, RadioButton2, RadioButton3, RadioButton4};

} // namespace

void TMain_Form::Start_BitBtnClick() {
    struct Field {
        ControlId edit;
        const char* message;
    };
    constexpr std::array<Field, 3> fields{{{SecondName_Edit, "Введите фамилию"},
                                           {Name_Edit, "Введите имя"},
                                           {Klass_Edit, "Введите класс"}}};
    // The first empty field ends the handler: with name and class both blank, only the name is
    // asked for. No identity is set until all three hold text, and a lone space counts as text.
    for (const Field& field : fields) {
        if (::GetWindowTextLengthW(Item(field.edit)) == 0) {
            ShowMessageBox(window_, field.message, L"", MB_OK);
            return;
        }
    }
    SetIdentity(Text(SecondName_Edit), Text(Name_Edit), Text(Klass_Edit));
    // Handle() chooses the OK handler by this flag, so from here Enter goes to BitBtn1Click.
    // Layout() skips hidden panels, hence the flags change first.
    SetVisible(About_Panel, false);
    SetVisible(Panel1, true);
    SetVisible(Panel2, true);
    Layout();
    FocusFirstOption();
}

void TMain_Form::BitBtn1Click() {
    // Comes before the step, so that a throw here leaves the test where it was and the answer
    // still checked.
    EnsureResultLog();
    const StepOutcome outcome = AdvanceTest(CheckedOption());
    if (outcome.Scored)
        SetText(CountLabel, std::to_string(TestState.CorrectCount));

    switch (outcome.Action) {
    case StepAction::ShowTask:
        ShowTask(outcome.Task);
        break;
    case StepAction::FinishTest:
        // The count is read back from the label, which already includes the last answer because it
        // is updated before the switch.
        RecordResult(Text(CountLabel));
        SetText(BitBtn1, "Выход");
        Annotate(Item(BitBtn1), nullptr, "выйти");
        break;
    case StepAction::ExitProgram:
        Halt(0);
    case StepAction::NoAction:
        break;
    }
}

// With the third button checked the loop stops at i = 2 and gives 3; 0 means that none is checked.
int TMain_Form::CheckedOption() const {
    for (std::size_t i = 0; i < Options.size(); ++i) {
        if (::SendMessageW(Item(Options[i]), BM_GETCHECK, 0, 0) == BST_CHECKED)
            return static_cast<int>(i + 1);
    }
    return 0;
}

void TMain_Form::ShowTask(int number) {
    const TaskEntry& task = TaskEntryFor(number);
    if (task.Picture == PictureAction::HidePicture) {
        SetVisible(BigImage, false);
        for (const ControlId option : Options) {
            // Stored at 96 DPI so that a later Layout() keeps the option here; at 144 DPI,
            // Scaled(260) gives 390.
            controls_[option].left = 260;
            ::SetWindowPos(Item(option), nullptr, Scaled(260), Scaled(controls_[option].top), 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER);
        }
    }
    for (const ControlId option : Options)
        ::SendMessageW(Item(option), BM_SETCHECK, BST_UNCHECKED, 0);
    if (task.Picture == PictureAction::LoadPicture) {
        // Only a picture read whole replaces the one shown.
        std::unique_ptr<TaskPicture> loaded = LoadPictureFile(std::string(task.PictureFile));
        // The control gets the new bitmap before the assignment below destroys the old picture and
        // deletes its bitmap.
        SetImagePicture(Item(BigImage), loaded.get());
        picture_ = std::move(loaded);
        controls_[BigImage].width = picture_->Width();
        controls_[BigImage].height = picture_->Height();
        ::SetWindowPos(Item(BigImage), nullptr, 0, 0, Scaled(picture_->Width()),
                       Scaled(picture_->Height()), SWP_NOMOVE | SWP_NOZORDER);
        pictureWords_ = task.PictureDescription;
        Annotate(Item(BigImage), nullptr, pictureWords_.c_str());
    }
    SetText(ZagLabel, std::string(task.Heading));
    SetText(StaticText1, std::string(task.Question));
    for (std::size_t i = 0; i < Options.size(); ++i)
        SetText(Options[i], std::string(task.Options[i]));
    FocusFirstOption();
}

// Each task screen starts with the focus on its first option, none checked;
// that option's description tells a screen reader the task.
void TMain_Form::FocusFirstOption() {
    std::string heading = Text(ZagLabel);
    if (!heading.ends_with('.'))
        heading += '.';
    std::string task = heading + ' ' + Text(StaticText1);
    if (controls_[BigImage].visible)
        task += " Рисунок: " + pictureWords_;
    Annotate(Item(RadioButton1), nullptr, task.c_str());
    ::SetFocus(Item(RadioButton1));
}

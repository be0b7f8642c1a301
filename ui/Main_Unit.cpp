// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Main_Unit.h"

#include "ui/task_pictures.h"
#include "ui_Main_Unit.h"
#include "ui_Task_Screen.h"

#include "engine/log/result_log.h"
#include "engine/state.h"
#include "engine/task_script.h"
#include "platform/sysutils/e_f_open_error.h"
#include "platform/window/accessibility.h"
#include "platform/window/app_icon.h"
#include "platform/window/application.h"
#include "platform/window/blocking_call.h"
#include "platform/window/cp1251_validator.h"
#include "platform/window/keyboard_rules.h"
#include "platform/window/pixel_fonts.h"
#include "platform/window/window_events.h"

#include <array>
#include <string>

// Turns the window's events into calls on the test engine and shows what comes back. Registration
// hands three non-empty fields to SetIdentity, then swaps the registration panel for the task
// panels. From then on BitBtn1Click passes the checked option's number to AdvanceTest, and the
// returned StepOutcome selects the next task, the final result or the exit. The task screen's
// pointers stay null until BuildTaskScreen has run, so the helpers that read them must not be
// called before it.
TMain_Form* Main_Form = nullptr;

namespace {

// The identity as typed: the fields accept only what the log can hold.
std::string FieldText(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The outer frame's top-left corner, in screen pixels.
constexpr QPoint kWindowPosition(257, 117);

// The caption of the value CountLabel shows, for its accessible name.
const QString kCountCaption = QStringLiteral("Правильных ответов:");

} // namespace

// Stands outside any namespace because Q_INIT_RESOURCE declares an external function and would not
// link from within one.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

TMain_Form::TMain_Form(QWidget* parent) : QWidget(parent) {
    Ui::TMain_Form controls;
    {
        const DesignFontsScope fonts;
        controls.setupUi(this);
    }
    About_Panel = controls.About_Panel;
    Name_Edit = controls.Name_Edit;
    Klass_Edit = controls.Klass_Edit;
    SecondName_Edit = controls.SecondName_Edit;
    SecondName_Label = controls.SecondName_Label;
    Name_Label = controls.Name_Label;
    Klass_Label = controls.Klass_Label;
    Start_BitBtn = controls.Start_BitBtn;

    for (QLabel* label : {SecondName_Label, Name_Label, Klass_Label})
        FitToText(*label);
    for (QLineEdit* edit : {SecondName_Edit, Name_Edit, Klass_Edit})
        edit->setValidator(new Cp1251Validator(edit));
    Start_BitBtn->setIcon(OkGlyph());
    PlaceWindow(*this, kWindowPosition);
    keyboard_ = new KeyboardRules(this);
    keyboard_->AddDefaultButton(Start_BitBtn);
    new WindowEvents(
        this, [this] { FormActivate(); }, [this] { FormClose(); });
    connect(Start_BitBtn, &QPushButton::clicked, this,
            GuardedSlot(this, &TMain_Form::Start_BitBtnClick));
}

void TMain_Form::BuildTaskScreen() {
    InitResources(); // the task-1 picture lives in this static library
    Ui::TTask_Screen controls;
    {
        const DesignFontsScope fonts;
        controls.setupUi(this);
    }
    Panel1 = controls.Panel1;
    Panel2 = controls.Panel2;
    ZagLabel = controls.ZagLabel;
    StaticText1 = controls.StaticText1;
    BigImage = controls.BigImage;
    RadioButton1 = controls.RadioButton1;
    RadioButton2 = controls.RadioButton2;
    RadioButton3 = controls.RadioButton3;
    RadioButton4 = controls.RadioButton4;
    CountTextLabel = controls.CountTextLabel;
    CountLabel = controls.CountLabel;
    BitBtn1 = controls.BitBtn1;
    for (QLabel* label : {ZagLabel, CountTextLabel, CountLabel})
        FitToText(*label);
    BitBtn1->setIcon(OkGlyph());
    keyboard_->AddDefaultButton(BitBtn1);
    QWidget::setTabOrder(Start_BitBtn, RadioButton1);
    connect(BitBtn1, &QPushButton::clicked, this, GuardedSlot(this, &TMain_Form::BitBtn1Click));
}

double TMain_Form::FitFactor() const {
    return ::FitFactor(*this);
}

QWidget* TMain_Form::ActiveControl() const {
    QWidget* focus = focusWidget();
    return focus == this ? nullptr : focus;
}

bool TMain_Form::focusNextPrevChild(bool next) {
    return keyboard_->FocusNextPrevChild(next);
}

void TMain_Form::FormActivate() {
    ResetTest();
}

void TMain_Form::FormClose() {
    // A log that can't be read takes the line at no later close either: the error
    // is reported once and the close goes on, so that nobody is kept in the test.
    // A failed write escapes and keeps the window open for another try.
    try {
        // Off the painting thread, as the OK press's append: a server that is
        // away keeps the window painted meanwhile (inside exit(), with the
        // display lost, there is nothing to paint and it runs here). A log gone
        // missing halts the process, and the session's end still decides the
        // exit status. A line held while the server is away is said only for a
        // finished test.
        RunWithoutFreezing([] { return RecordTestFail(); });
    } catch (const EFOpenError& error) {
        FiztestApplication::instance()->ReportError(error);
    }
}

void TMain_Form::Start_BitBtnClick() {
    struct Field {
        const QLineEdit* edit;
        const char* message;
    };
    const std::array<Field, 3> fields{{{SecondName_Edit, "Введите фамилию"},
                                       {Name_Edit, "Введите имя"},
                                       {Klass_Edit, "Введите класс"}}};
    for (const Field& field : fields) {
        if (field.edit->text().isEmpty()) {
            FiztestApplication::instance()->ShowMessage(QString::fromUtf8(field.message),
                                                        QString());
            return;
        }
    }
    if (!Panel1)
        BuildTaskScreen();
    SetIdentity(FieldText(SecondName_Edit), FieldText(Name_Edit), FieldText(Klass_Edit));
    About_Panel->hide();
    Panel1->show();
    Panel2->show();
    FocusFirstOption(QString());
}

void TMain_Form::BitBtn1Click() {
    RunWithoutFreezing([] { EnsureResultLog(); });
    const StepOutcome outcome = AdvanceTest(CheckedOption());
    if (outcome.Scored)
        ShowCount(QString::number(TestState.CorrectCount));

    switch (outcome.Action) {
    case StepAction::ShowTask: {
        const TaskEntry& task = TaskEntryFor(outcome.Task);
        if (task.Picture == PictureAction::HidePicture) {
            HideTaskPicture(*BigImage);
            for (QRadioButton* option : Options())
                option->move(260, option->y());
        }
        ClearOptions();
        if (task.Picture == PictureAction::LoadPicture) {
            LoadTaskPicture(*BigImage, std::string(task.PictureFile));
            BigImage->setAccessibleDescription(FromUtf8(task.PictureDescription));
        }
        ShowTaskTexts(task);
        FocusFirstOption(outcome.Scored ? ScoreNews() : QString());
        break;
    }
    case StepAction::FinishTest: {
        const std::string count = CountLabel->text().toStdString();
        const LineKept kept = RunWithoutFreezing([&count] { return RecordResult(count); });
        BitBtn1->setText(QStringLiteral("Выход"));
        BitBtn1->setAccessibleDescription(QStringLiteral("выйти"));
        Announce(*this, QStringLiteral("Тест окончен. ") + ScoreNews());
        if (kept == LineKept::OnThisMachine)
            FiztestApplication::instance()->ShowMessage(
                QStringLiteral("Сервер с журналом недоступен. Результат сохранён на этом "
                               "компьютере и попадёт в журнал, когда сервер снова будет "
                               "доступен."),
                QString());
        break;
    }
    case StepAction::ExitProgram:
        FiztestApplication::Halt();
    case StepAction::NoAction:
        break;
    }
}

std::array<QRadioButton*, 4> TMain_Form::Options() const {
    return {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
}

int TMain_Form::CheckedOption() const {
    const std::array<QRadioButton*, 4> options = Options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked())
            return static_cast<int>(i + 1);
    }
    return 0;
}

void TMain_Form::ClearOptions() {
    // An exclusive group refuses to uncheck its checked button; out of the group
    // for the moment, the button lets go. No handler runs.
    for (QRadioButton* option : Options()) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

void TMain_Form::ShowCount(const QString& count) {
    CountLabel->setText(count);
    FitToText(*CountLabel);
    // setAccessibleName tells a running screen reader of the change itself.
    CountLabel->setAccessibleName(kCountCaption + u' ' + count);
}

QString TMain_Form::ScoreNews() const {
    return CountLabel->accessibleName() + u'.';
}

void TMain_Form::FocusFirstOption(const QString& news) {
    // A screen reader speaks the focused control's description: the task, in
    // words its picture too, comes before any option, after the score when the
    // last answer raised it.
    QStringList parts;
    if (!news.isEmpty())
        parts += news;
    QString heading = ZagLabel->text();
    if (!heading.endsWith(u'.'))
        heading += u'.';
    parts += {heading, StaticText1->text()};
    if (BigImage->isVisibleTo(this))
        parts += QStringLiteral("Рисунок: ") + BigImage->accessibleDescription();
    const QString task = parts.join(u' ');
    RadioButton1->setAccessibleDescription(task);
    // Focus that stays where it is tells a reader nothing.
    if (ActiveControl() == RadioButton1)
        Announce(*this, task);
    else
        FocusAnew(*RadioButton1);
}

void TMain_Form::ShowTaskTexts(const TaskEntry& task) {
    ZagLabel->setText(FromUtf8(task.Heading));
    FitToText(*ZagLabel);
    StaticText1->setText(FromUtf8(task.Question));
    const std::array<QRadioButton*, 4> options = Options();
    for (std::size_t i = 0; i < options.size(); ++i)
        options[i]->setText(FromUtf8(task.Options[i]));
}

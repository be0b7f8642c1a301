// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the window: every control's role, name and
// description, asked through Qt's accessibility interface as assistive
// technology asks it, and where the focus stands on each task.
#include "accessibility_test.h"

#include "ui_test_support.h"

#include "engine/state.h"
#include "engine/task_script.h"
#include "ui/Main_Unit.h"

#include <QAccessible>
#include <QTest>

#include <memory>

namespace {

QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// A widget without an interface yields a marker text, so the comparison fails with a readable
// message and not with a null dereference.
QString NameOf(QWidget* widget) {
    QAccessibleInterface* iface = Accessible(widget);
    return iface ? iface->text(QAccessible::Name) : QString("<no interface>");
}

} // namespace

void AccessibilityTest::everyControlIsNamed() {
    TempDriveC drive;
    // TestState is shared by the whole process, so the progress and identity left by an earlier
    // test are wiped before the form is built.
    TestState = TTestState{};
    TMain_Form form;
    struct Expected {
        QWidget* control;
        QAccessible::Role role;
        QString name;
    };
    // A failed QVERIFY2 or QCOMPARE returns from this lambda only, not from the test. The caller
    // therefore has to ask currentTestFailed() before it goes on.
    const auto check = [](const QList<Expected>& table) {
        for (const Expected& row : table) {
            QAccessibleInterface* iface = Accessible(row.control);
            const QByteArray what = row.control->objectName().toUtf8();
            QVERIFY2(iface, what.constData());
            QCOMPARE(iface->role(), row.role);
            QCOMPARE(iface->text(QAccessible::Name), row.name);
        }
    };
    // Names are compared exactly, including the leading space of the surname label. The edits
    // carry names of their own in ordinary case, apart from the capitals of the labels beside
    // them.
    check({
        {&form, QAccessible::Window, "Физика: Контрольный тест 0.8"},
        {form.About_Panel, QAccessible::Grouping, "Регистрация"},
        {form.SecondName_Label, QAccessible::StaticText, " ФАМИЛИЯ"},
        {form.SecondName_Edit, QAccessible::EditableText, "Фамилия"},
        {form.Name_Label, QAccessible::StaticText, "ИМЯ"},
        {form.Name_Edit, QAccessible::EditableText, "Имя"},
        {form.Klass_Label, QAccessible::StaticText, "КЛАСС"},
        {form.Klass_Edit, QAccessible::EditableText, "Класс"},
        {form.Start_BitBtn, QAccessible::Button, "OK"},
    });
    if (QTest::currentTestFailed())
        return;
    // The test screen, as it comes up after the registration.
    ShowActive(form);
    Register(form);
    // The uneven spacing of the option names (" №1", " № 2", "№ 3") is expected as it stands;
    // trimming or normalising the texts would fail here. The counter's number label is named with
    // its caption and value together, so it makes sense when read alone.
    check({
        {form.Panel1, QAccessible::Grouping, "Задача"},
        {form.ZagLabel, QAccessible::StaticText, "Задача №1."},
        {form.StaticText1, QAccessible::StaticText,
         "В какой сосуд надо опустить тело, чтобы жидкость выталкивала его с наибольшей силой?"},
        {form.Panel2, QAccessible::Grouping, "Ответ"},
        {form.BigImage, QAccessible::Graphic, "Рисунок к задаче"},
        {form.RadioButton1, QAccessible::RadioButton, " №1"},
        {form.RadioButton2, QAccessible::RadioButton, " № 2"},
        {form.RadioButton3, QAccessible::RadioButton, "№ 3"},
        {form.RadioButton4, QAccessible::RadioButton,
         "Во всех сосудах выталкивающая сил одинакова."},
        {form.CountTextLabel, QAccessible::StaticText, "Правильных ответов:"},
        {form.CountLabel, QAccessible::StaticText, "Правильных ответов: 0"},
        {form.BitBtn1, QAccessible::Button, "OK"},
    });
}

// Asks each edit which objects label it and expects exactly one, the label beside it. The form is
// neither shown nor registered, so the relation must hold from construction.
void AccessibilityTest::editsAreLabelledByTheirLabels() {
    TMain_Form form;
    const QList<QPair<QLineEdit*, QLabel*>> pairs{{form.SecondName_Edit, form.SecondName_Label},
                                                  {form.Name_Edit, form.Name_Label},
                                                  {form.Klass_Edit, form.Klass_Label}};
    for (const auto& [edit, label] : pairs) {
        const auto relations = Accessible(edit)->relations(QAccessible::Label);
        QCOMPARE(relations.size(), 1);
        QCOMPARE(relations[0].first->object(), label);
    }
}

// Option 2 on task 1 raises the score from 0 to 1, then option 1 on task 2 leaves it at 1. The
// name must follow the score, not the number of answers given. The heading of task 3 at the end
// proves that both presses moved the test on.
void AccessibilityTest::counterNameFollowsTheScore() {
    TempDriveC drive;
    TestState = TTestState{};
    TMain_Form form;
    ShowActive(form);
    Register(form);
    // Task 1: option 2 is right, option 1 wrong for task 2.
    for (const auto& [option, name] :
         QList<QPair<QRadioButton*, QString>>{{form.RadioButton2, "Правильных ответов: 1"},
                                              {form.RadioButton1, "Правильных ответов: 1"}}) {
        option->click();
        // An empty list means that the press opened no message box. The wrapper also keeps an
        // unexpected modal box from blocking the test.
        QVERIFY(WithBoxesClosed([&] { form.BitBtn1->click(); }).isEmpty());
        QCOMPARE(NameOf(form.CountLabel), name);
    }
    QCOMPARE(NameOf(form.ZagLabel), QString("Задание № 3"));
}

void AccessibilityTest::eachTaskStartsOnItsFirstOptionWhichTellsTheTask() {
    TempDriveC drive;
    TestState = TTestState{};
    TMain_Form form;
    const auto description = [](QWidget* w) {
        return Accessible(w)->text(QAccessible::Description);
    };
    QCOMPARE(description(form.Start_BitBtn), QString("начать тест"));
    ShowActive(form);
    Register(form);
    QCOMPARE(description(form.BitBtn1), QString("ответить"));
    const QString picture1 = description(form.BigImage);
    QVERIFY(picture1.startsWith("Слева на нити висит тело неправильной формы."));

    // Right, wrong, right, then wrong: a score raised by the press before comes first.
    const QList<int> answers{2, 1, 3, 1, 2, 2, 2};
    // Entry task - 1 is what is told on arrival at that task, so it reflects the answer to the
    // task before. Answer 2 on task 1 is right, hence "1" at task 2; answer 3 on task 3 is right,
    // hence "2" at task 4. The empty entries for tasks 5 to 7 say that the answers to tasks 4 to 6
    // do not score.
    const QList<QString> news{"", "Правильных ответов: 1. ", "", "Правильных ответов: 2. ", "", "",
                              ""};
    const QList<QRadioButton*> options{form.RadioButton1, form.RadioButton2, form.RadioButton3,
                                       form.RadioButton4};
    // The length is passed explicitly, so the conversion does not depend on a terminating zero
    // after the text.
    const QString picture2 = QString::fromUtf8(TaskEntryFor(2).PictureDescription.data(),
                                               TaskEntryFor(2).PictureDescription.size());
    for (int task = 1; task <= answers.size(); ++task) {
        const TaskEntry& entry = TaskEntryFor(task);
        QString heading = QString::fromUtf8(entry.Heading.data(), entry.Heading.size());
        // Keeps heading and question apart when read aloud: "Задача №1." stays as it is, while
        // "Задание № 3" gains a full stop.
        if (!heading.endsWith('.'))
            heading += '.';
        QString told = news[task - 1] + heading + ' ' +
                       QString::fromUtf8(entry.Question.data(), entry.Question.size());
        // Only the first two tasks are expected to add a picture. Task 1 is checked against the
        // text read from the image itself, task 2 against the script.
        if (task <= 2)
            told += " Рисунок: " + (task == 1 ? picture1 : picture2);
        // Focus must return to the first option without checking it. Tasks 2 and 4 are answered
        // with option 1, so tasks 3 and 5 show that the old mark is cleared.
        QCOMPARE(form.ActiveControl(), form.RadioButton1);
        QVERIFY(!form.RadioButton1->isChecked());
        QCOMPARE(description(form.RadioButton1), told);
        if (task == 2)
            QCOMPARE(description(form.BigImage), picture2);
        // Answers count from 1 and the list from 0: answer 2 on task 1 clicks options[1], which is
        // RadioButton2.
        options[answers[task - 1] - 1]->click();
        QVERIFY(WithBoxesClosed([&] { form.BitBtn1->click(); }).isEmpty());
    }
    // The seventh answer ends the test, and the same button turns from answering to leaving, in
    // its text and its description alike.
    QCOMPARE(form.BitBtn1->text(), QString("Выход"));
    QCOMPARE(description(form.BitBtn1), QString("выйти"));
}

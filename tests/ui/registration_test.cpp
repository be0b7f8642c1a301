// SPDX-License-Identifier: GPL-3.0-or-later
// The window at start, the registration screen, activation and closing.
#include "registration_test.h"

#include "ui_test_support.h"

#include "engine/state.h"
#include "engine/task_script.h"
#include "platform/window/application.h"
#include "ui/Main_Unit.h"

#include <QDir>
#include <QMessageBox>
#include <QTest>

#include <memory>

namespace {

// The window's panels on the screen: the registration screen's, or the test
// screen's two.
QList<QFrame*> VisiblePanels(const TMain_Form& form) {
    QList<QFrame*> visible;
    // QLabel is a QFrame too, so a recursive search would also return the labels inside the
    // panels; only direct children are wanted. isVisible() is false while the form itself is
    // hidden, so the form must be shown first.
    for (QFrame* panel : form.findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        if (panel->isVisible())
            visible += panel;
    return visible;
}

} // namespace

void RegistrationTest::startsOnTheRegistrationScreenWithTask1Behind() {
    TempDriveC drive;
    auto form = ShownForm();
    QCOMPARE(form->windowTitle(), QString("Физика: Контрольный тест 0.8"));
    QCOMPARE(form->size(), QSize(649, 601));
    QCOMPARE(form->About_Panel->geometry(), QRect(0, 0, 649, 601));
    QCOMPARE(VisiblePanels(*form), QList<QFrame*>{form->About_Panel});
    QCOMPARE(QApplication::focusWidget(), form->SecondName_Edit);
    QCOMPARE(TestState.Step, 1); // activation reset the test
    QCOMPARE(form->Start_BitBtn->text(), QString("OK"));
    QCOMPARE(form->SecondName_Edit->maxLength(), 50);
    QCOMPARE(form->Name_Edit->maxLength(), 50);
    QCOMPARE(form->Klass_Edit->maxLength(), 2);
    // Behind the registration comes task 1, word for word, with its picture.
    Register(*form);
    // The inner parentheses keep the comma in the braces from splitting the macro's arguments. The
    // order of the list matters as well, since the two lists are compared element by element.
    QCOMPARE(VisiblePanels(*form), (QList<QFrame*>{form->Panel1, form->Panel2}));
    QCOMPARE(form->BigImage->size(), QSize(269, 114));
    const TaskEntry& task1 = TaskEntryFor(1);
    QCOMPARE(form->ZagLabel->text().toStdString(), task1.Heading);
    QCOMPARE(form->StaticText1->text().toStdString(), task1.Question);
    const QRadioButton* options[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3,
                                     form->RadioButton4};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(options[i]->text().toStdString(), task1.Options[i]);
}

// The rows fix the order of the checks: surname, then name, then class, with only the first gap
// reported. The last row leaves just the surname out, so filled later fields must not hide it.
void RegistrationTest::validation_data() {
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("klass");
    QTest::addColumn<QString>("message");
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "Введите фамилию";
    QTest::newRow("name and class empty") << "Иванов"
                                          << ""
                                          << ""
                                          << "Введите имя";
    QTest::newRow("class empty") << "Иванов"
                                 << "Пётр"
                                 << ""
                                 << "Введите класс";
    QTest::newRow("surname empty only") << ""
                                        << "Пётр"
                                        << "7А"
                                        << "Введите фамилию";
}

void RegistrationTest::validation() {
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, klass);
    QFETCH(QString, message);
    TempDriveC drive;
    auto form = ShownForm();
    form->SecondName_Edit->setText(surname);
    form->Name_Edit->setText(name);
    form->Klass_Edit->setText(klass);
    for (int press = 0; press < 2; ++press) { // the same box again on the next press
        // The box is modal and would block inside click(); the wrapper closes it and returns what
        // it showed.
        const auto boxes = WithBoxesClosed([&] { form->Start_BitBtn->click(); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, message);
        QVERIFY(boxes[0].title.trimmed().isEmpty());
        QCOMPARE(boxes[0].buttonCount, 1);
        QCOMPARE(boxes[0].icon, QMessageBox::NoIcon);
    }
    QCOMPARE(VisiblePanels(*form), QList<QFrame*>{form->About_Panel});
    // A refused registration stores nothing in TestState, leaves the typed text in the edits and
    // does not move the test from step 1.
    QCOMPARE(TestState.SecondName, std::string());
    QCOMPARE(form->SecondName_Edit->text(), surname);
    QCOMPARE(TestState.Step, 1);
}

// Only an empty field is refused: a name of a single space passes, and the spaces around the
// surname reach TestState untrimmed. The class keeps its small letter.
void RegistrationTest::successPassesTheTextsAsTypedAndSwitchesScreens() {
    TempDriveC drive;
    auto form = ShownForm();
    form->SecondName_Edit->setText("  Иванов ");
    form->Name_Edit->setText(" ");
    form->Klass_Edit->setText("7а");
    const auto boxes = WithBoxesClosed([&] { form->Start_BitBtn->click(); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(TestState.SecondName, std::string("  Иванов "));
    QCOMPARE(TestState.Name, std::string(" "));
    QCOMPARE(TestState.Klass, std::string("7а"));
    QVERIFY(!form->About_Panel->isVisible());
    // The two panels fill the 649 by 601 window with no gap: the second starts at 180, where the
    // first ends, and 180 + 421 = 601.
    QCOMPARE(form->Panel1->geometry(), QRect(0, 0, 649, 180));
    QCOMPARE(form->Panel2->geometry(), QRect(0, 180, 649, 421));
    QVERIFY(form->ZagLabel->isVisible());
    QCOMPARE(form->ZagLabel->text(), QString("Задача №1."));
    // The first option has the focus, none is checked: the student chooses.
    QCOMPARE(form->ActiveControl(), form->RadioButton1);
    QVERIFY(!form->RadioButton1->isChecked());
}

void RegistrationTest::tabVisitsSurnameClassNameOk() {
    TempDriveC drive;
    auto form = ShownForm();
    // Focus starts on the surname, so the list begins with the field after it. The class comes
    // before the name, and the fourth Tab wraps round to the surname; Backtab from there must wrap
    // the other way, to the button.
    const QList<QWidget*> expected{form->Klass_Edit, form->Name_Edit, form->Start_BitBtn,
                                   form->SecondName_Edit};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->Start_BitBtn);
}

void RegistrationTest::enterPressesOkFromEveryFieldAndEscapeDoesNothing() {
    TempDriveC drive;
    auto form = ShownForm();
    for (QLineEdit* field : {form->SecondName_Edit, form->Klass_Edit, form->Name_Edit}) {
        field->setFocus();
        // Key_Return is the main Enter key and Key_Enter the one on the keypad. All fields are
        // empty, so the surname's message comes whichever field has the focus.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            const auto boxes = WithBoxesClosed([&] { QTest::keyClick(field, key); });
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, QString("Введите фамилию"));
            // Focus may return only after further events are handled once the box has closed, so
            // the comparison is retried rather than made once.
            QTRY_COMPARE(QApplication::focusWidget(), field); // focus comes back
        }
        const auto none = WithBoxesClosed([&] { QTest::keyClick(field, Qt::Key_Escape); });
        QVERIFY(none.isEmpty());
        QVERIFY(form->isVisible());
    }
    // With the fields filled, Enter from the window itself registers.
    form->SecondName_Edit->setText("А");
    form->Name_Edit->setText("Б");
    form->Klass_Edit->setText("1");
    // Moves the focus off the edits, so the key has to work through the window and not through a
    // field.
    form->setFocus();
    QTest::keyClick(form.get(), Qt::Key_Return);
    QVERIFY(form->Panel2->isVisible());
    // From now on Enter presses the test screen's button, never the registration's.
    const auto boxes = WithBoxesClosed([&] { QTest::keyClick(form.get(), Qt::Key_Return); });
    QVERIFY(boxes.isEmpty());
    // The second Enter moves from step 1 to step 2 although no option was checked, and without a
    // box.
    QCOMPARE(TestState.Step, 2);
    QVERIFY(form->Panel2->isVisible());
}

void RegistrationTest::activationResetsOnceAcrossBoxesAndSwitches() {
    TempDriveC drive;
    auto form = ShownForm();
    QCOMPARE(TestState.Step, 1);
    // Step 5 serves as a marker: ShownForm has already used up the one reset, and a second would
    // put the step back to 1. The box, the switch to another window and the minimising below each
    // give the form a chance to be activated again.
    TestState.Step = 5;
    WithBoxesClosed([&] { form->Start_BitBtn->click(); });
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->showMinimized();
    form->showNormal();
    form->activateWindow();
    // Lets activation events still in the queue arrive before the step is checked; without it a
    // late reset could go unnoticed.
    QTest::qWait(20);
    QCOMPARE(TestState.Step, 5);
}

void RegistrationTest::closeOnRegistrationWritesAnEmptyIdentityFailLine() {
    TempDriveC drive;
    drive.WriteLog("earlier\r\n");
    auto form = ShownForm();
    form->SecondName_Edit->setText("Typed but not registered");
    QVERIFY(form->close());
    // The line is surname, name and class joined by spaces, then " -- test fail", so three empty
    // fields leave three spaces in front of the dashes. The surname typed but not registered does
    // not appear, and the earlier line stays.
    QCOMPARE(drive.Log(), QByteArray("earlier\r\n   -- test fail\r\n"));
}

void RegistrationTest::failedCloseKeepsTheWindowOpenAndRetries() {
    TempDriveC drive;
    drive.WriteLog("");
    auto form = ShownForm();
    SetIdentity("\xF0\x9F\x98\x80", "", ""); // a character the log cannot hold
    // Starts as the opposite of the expected result, so the check cannot pass unless close()
    // really ran and returned false.
    bool closed = true;
    const auto boxes = WithBoxesClosed([&] { closed = form->close(); });
    QVERIFY(!closed);
    QVERIFY(form->isVisible());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("ui_tests")); // the title of this program
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    // The failed close must leave no partial line in the log, so that the retry below writes
    // exactly one line.
    QCOMPARE(drive.Log(), QByteArray());
    // With an identity the log can hold, the same window closes; the earlier failure must not
    // stick.
    SetIdentity("Петров", "Иван", "9");
    QVERIFY(form->close());
    QCOMPARE(drive.Log(), Cp1251("Петров Иван 9 -- test fail\r\n"));
}

// Unlike a name that cannot be encoded, a log that cannot be opened does not keep the window open:
// the error is shown once and the close goes through.
void RegistrationTest::closeWithAnUnreadableLogReportsOnceAndCloses() {
    TempDriveC drive;
    // A directory takes the place of the log file, so opening it fails whatever the user's rights
    // are.
    QDir(drive.Path()).mkpath("result/res.txt"); // unreadable for root too, unlike mode 000
    auto form = ShownForm();
    bool closed = false;
    const auto boxes = WithBoxesClosed([&] { closed = form->close(); });
    QVERIFY(closed);
    QVERIFY(!form->isVisible());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             QString("Cannot open file \"%1\". Is a directory.").arg(drive.LogPath()));
    QCOMPARE(boxes[0].title, QStringLiteral("ui_tests")); // the title of this program
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    // The directory must still be there with nothing written inside it.
    QVERIFY(QDir(drive.LogPath()).isEmpty());
}

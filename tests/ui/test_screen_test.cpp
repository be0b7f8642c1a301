// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs through the test screen's OK button, its failures, and the endings
// that halt the process (run in a child copy of this test program).
#include "test_screen_test.h"

#include "child_copy.h"
#include "ui_test_support.h"

#include "engine/state.h"
#include "ui/Main_Unit.h"
#include "ui/task_pictures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

void TestScreenTest::wholeRuns_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("count");
    QTest::newRow("all correct") << kRightOptions << "7";
    QTest::newRow("always option 2") << QList<int>{2, 2, 2, 2, 2, 2, 2} << "2";
    QTest::newRow("nothing checked") << QList<int>{0, 0, 0, 0, 0, 0, 0} << "0";
    QTest::newRow("all wrong") << QList<int>{1, 1, 1, 1, 2, 2, 1} << "0";
}

void TestScreenTest::wholeRuns() {
    QFETCH(QList<int>, answers);
    QFETCH(QString, count);
    TempDriveC drive;
    auto form = RegisteredForm();
    for (int option : answers)
        QVERIFY(Answer(*form, option).isEmpty());
    QCOMPARE(form->CountLabel->text(), count);
    QCOMPARE(form->BitBtn1->text(), QString("Выход"));
    QCOMPARE(form->ZagLabel->text(), QString("Задание № 7"));
    if (QRadioButton* last = Option(*form, answers.last()))
        QVERIFY(last->isChecked()); // task 7 stays on screen with the last choice
    QCOMPARE(drive.Log(), Cp1251("Иванов Пётр 7А -- " + count + "\r\n"));
    QVERIFY(form->close()); // after the result a close adds nothing
    QCOMPARE(drive.Log(), Cp1251("Иванов Пётр 7А -- " + count + "\r\n"));
}

void TestScreenTest::layoutFollowsTheTasks() {
    TempDriveC drive;
    auto form = RegisteredForm();
    const QPoint pictureCorner = form->BigImage->pos();
    QVERIFY(form->BigImage->isVisible());
    QCOMPARE(form->BigImage->size(), QSize(269, 114));

    QVERIFY(Answer(*form, 2).isEmpty()); // to task 2: its picture, at the same corner
    const QSize pic02 = QImageReader("pic/pic02.jpg").size();
    QVERIFY(pic02.isValid());
    QCOMPARE(form->BigImage->geometry(), QRect(pictureCorner, pic02));
    QCOMPARE(form->RadioButton4->text(), QString("Такого тела здесь нет."));
    QCOMPARE(form->RadioButton1->x(), 352);
    QVERIFY(!form->RadioButton2->isChecked()); // options cleared

    for (int task = 3; task <= 7; ++task) {
        QVERIFY(Answer(*form, 1).isEmpty());
        QVERIFY(!form->BigImage->isVisible());
        for (int option = 1; option <= 4; ++option) {
            QCOMPARE(Option(*form, option)->x(), 260);
            QVERIFY(!Option(*form, option)->isChecked());
        }
        QCOMPARE(form->ZagLabel->text(), QString("Задание № %1").arg(task));
    }
    QCOMPARE(form->RadioButton1->geometry(), QRect(260, 80, 209, 17));
    QCOMPARE(form->CountLabel->text(), QString("3")); // tasks 1, 5 and 6 scored
}

void TestScreenTest::missingPictureKeepsTask1AndTheNextPressScoresTask2() {
    TempDriveC drive;
    const QString home = QDir::currentPath();
    QDir::setCurrent(drive.Path()); // no pic/ below the current directory
    auto form = RegisteredForm();
    const auto boxes = Answer(*form, 2);
    QDir::setCurrent(home);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             QString("Cannot open file \"%1/pic/pic02.jpg\". No such file or directory.")
                 .arg(QDir(drive.Path()).canonicalPath()));
    QCOMPARE(TestState.Step, 2);
    QCOMPARE(form->CountLabel->text(), QString("1"));
    QCOMPARE(form->ZagLabel->text(), QString("Задача №1."));
    QCOMPARE(form->RadioButton1->text(), QString(" №1"));
    QVERIFY(!form->RadioButton2->isChecked());
    QCOMPARE(form->BigImage->size(), QSize(269, 114));
    QVERIFY(form->BigImage->isVisible());

    QVERIFY(Answer(*form, 2).isEmpty()); // scored against task 2's option 2
    QCOMPARE(form->CountLabel->text(), QString("2"));
    QCOMPARE(form->ZagLabel->text(), QString("Задание № 3"));
    QVERIFY(!form->BigImage->isVisible());
}

// Started from a terminal in any folder, the installed program still finds
// task 2's picture: the one below the current directory when there is one, else
// the package's own copy beside the program, else the error names the first.
void TestScreenTest::pictureBelowTheCurrentDirectoryFirstThenThePackagesCopy() {
    QTemporaryDir root;
    const QString bin = root.filePath("usr/bin");
    const QString shipped = root.filePath("usr/bin/../share/fiztest/pic/pic02.jpg");
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(root.filePath("usr/share/fiztest/pic")));
    QVERIFY(QDir().mkpath(root.filePath("class/pic")) && QDir().mkpath(root.filePath("home")));
    QVERIFY(QFile::copy("pic/pic02.jpg", shipped));
    QVERIFY(QFile::copy("pic/pic02.jpg", root.filePath("class/pic/pic02.jpg")));
    const QString home = QDir::currentPath();
    struct Case {
        QString currentDirectory, programDirectory, found;
    };
    const QList<Case> cases{{"class", bin, "pic/pic02.jpg"},
                            {"home", bin, shipped},
                            {"home", root.filePath("elsewhere"), "pic/pic02.jpg"}};
    for (const Case& c : cases) {
        QDir::setCurrent(root.filePath(c.currentDirectory));
        const std::string found = TaskPictureFile("pic/pic02.jpg", c.programDirectory);
        QDir::setCurrent(home);
        QCOMPARE(QString::fromStdString(found), c.found);
    }
    // The control takes the picture's size and keeps its corner.
    QLabel image;
    image.move(32, 96);
    LoadTaskPicture(image, shipped.toStdString());
    QCOMPARE(image.geometry(), QRect(QPoint(32, 96), QImageReader(shipped).size()));
}

void TestScreenTest::logThatCannotBeCreatedStopsThePress() {
    TempDriveC drive;
    QDir(drive.Path()).mkpath("result/res.txt"); // a directory where the log should be
    auto form = RegisteredForm();
    for (int press = 0; press < 2; ++press) {
        const auto boxes = Answer(*form, 2);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text,
                 QString("Cannot create file \"%1\". Is a directory.").arg(drive.LogPath()));
        QCOMPARE(TestState.Step, 1);
        QCOMPARE(form->CountLabel->text(), QString("0"));
        QCOMPARE(form->ZagLabel->text(), QString("Задача №1."));
    }
}

// Scenarios that end the process run in a child copy of this program; see
// RunHaltScenario in main.
void TestScreenTest::exitPressAndCloseWithoutLogHalt_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("logExpected");
    QTest::newRow("exit press after the result") << "exit-press" << true;
    QTest::newRow("close with no log") << "close-without-log" << false;
}

void TestScreenTest::exitPressAndCloseWithoutLogHalt() {
    QFETCH(QString, scenario);
    QFETCH(bool, logExpected);
    TempDriveC drive;
    const ChildEnd end = RunChildCopy("FIZTEST_UI_HALT_SCENARIO", scenario);
    QVERIFY(end.finished);
    QCOMPARE(end.status, 0);
    QCOMPARE(drive.LogExists(), logExpected);
    QDir result(drive.Path() + "/result");
    QCOMPARE(result.exists(), logExpected);
    if (logExpected)
        QCOMPARE(drive.Log(), Cp1251("Иванов Пётр 7А -- 7\r\n"));
}

// In the child: the scenario must end the process with exit code 0 itself.
int RunHaltScenario(const QString& scenario) {
    if (scenario == "exit-press") {
        auto form = RegisteredForm();
        for (int option : kRightOptions)
            Answer(*form, option);
        Answer(*form, 4); // "Выход": the process ends here
    } else if (scenario == "close-without-log") {
        auto form = ShownForm();
        form->close(); // no log: the process ends here with nothing written
    }
    return 3;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keyboard rules, its life and its guarded handlers on a small
// window shaped like the program's: a registration panel filling the window,
// and a test screen of a top panel and a bottom panel with radio buttons and
// two push buttons, built from Qt's own widgets as the window descriptions build
// the program's.
#include "box_closer.h"
#include "platform/window/application.h"
#include "platform/window/keyboard_rules.h"
#include "platform/window/window_events.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <stdexcept>

void TypeText(QWidget* widget, const QString& text);

// A window with handlers that count their runs and raise what they are told to.
class TestWindow : public QWidget {
    Q_OBJECT
public:
    TestWindow() {
        keyboard = new KeyboardRules(this);
        new WindowEvents(
            this, [this] { ++activations; }, [this] { FormClose(); });
    }
    int startPresses = 0, okPresses = 0, otherPresses = 0, activations = 0, closes = 0;
    std::function<void()> raise = [] {};
    KeyboardRules* keyboard;

    void StartClick() { ++startPresses; }
    void OkClick() {
        ++okPresses;
        raise();
    }
    void OtherClick() { ++otherPresses; }
    void FormClose() {
        ++closes;
        raise();
    }
    QWidget* ActiveControl() const { return focusWidget() == this ? nullptr : focusWidget(); }

protected:
    bool focusNextPrevChild(bool next) override { return keyboard->FocusNextPrevChild(next); }
};

namespace {

QFrame* Panel(QWidget* parent, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setGeometry(geometry);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    return panel;
}

struct Window {
    TestWindow form;
    QFrame* reg = Panel(&form, {0, 0, 649, 601});
    QLineEdit* name = new QLineEdit(reg); // created first, third in tab order
    QLineEdit* klass = new QLineEdit(reg);
    QLineEdit* surname = new QLineEdit(reg);
    QPushButton* start = new QPushButton(QStringLiteral("OK"), reg);
    QFrame* top = Panel(&form, {0, 0, 649, 180});
    QLabel* heading = new QLabel(QStringLiteral("Задача №1."), top);
    QFrame* bottom = Panel(&form, {0, 180, 649, 421});
    QRadioButton* r1 = new QRadioButton(bottom);
    QRadioButton* r2 = new QRadioButton(bottom);
    QRadioButton* r3 = new QRadioButton(bottom);
    QPushButton* other = new QPushButton(bottom);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), bottom);

    Window() {
        form.setFixedSize(649, 601);
        form.setWindowTitle(QStringLiteral("Физика: Контрольный тест 0.8"));
        name->setGeometry(224, 248, 190, 20);
        klass->setGeometry(272, 320, 100, 20);
        surname->setGeometry(224, 176, 190, 20);
        start->setGeometry(287, 376, 75, 25);
        top->hide();
        heading->move(264, 9);
        bottom->hide();
        r1->setGeometry(352, 80, 209, 17);
        r2->setGeometry(352, 128, 217, 17);
        r3->setGeometry(352, 176, 233, 17);
        other->setGeometry(100, 368, 75, 25);
        ok->setGeometry(528, 368, 75, 25);
        QWidget::setTabOrder(surname, klass);
        QWidget::setTabOrder(klass, name);
        QWidget::setTabOrder(name, start);
        form.keyboard->AddDefaultButton(start);
        form.keyboard->AddDefaultButton(ok);
        QObject::connect(start, &QPushButton::clicked, &form,
                         GuardedSlot(&form, &TestWindow::StartClick));
        QObject::connect(ok, &QPushButton::clicked, &form,
                         GuardedSlot(&form, &TestWindow::OkClick));
        QObject::connect(other, &QPushButton::clicked, &form,
                         GuardedSlot(&form, &TestWindow::OtherClick));
    }

    bool Show() {
        form.show();
        return QTest::qWaitForWindowActive(&form);
    }
    void SwitchToTestScreen() {
        reg->hide();
        top->show();
        bottom->show();
    }
    // Keys go through the window system to whatever has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(form.windowHandle(), key, mods);
    }
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void frameIsFixedAndHasOnlyClose() {
        Window w;
        QVERIFY(w.Show());
        QCOMPARE(w.form.minimumSize(), QSize(649, 601));
        QCOMPARE(w.form.maximumSize(), QSize(649, 601));
        const Qt::WindowFlags flags = w.form.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    void focusStartsAtFirstTabStopAndTabWraps() {
        Window w;
        QVERIFY(w.Show());
        QCOMPARE(w.form.ActiveControl(), w.surname);
        const QList<QWidget*> forward = {w.klass, w.name, w.start, w.surname};
        for (QWidget* expected : forward) {
            w.Key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        w.Key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.start);
        w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.name);
    }

    void hiddenPanelLeavesFocusWithTheWindow() {
        Window w;
        QVERIFY(w.Show());
        w.Key(Qt::Key_Tab);
        w.SwitchToTestScreen();
        QCOMPARE(w.form.ActiveControl(), nullptr);
        QVERIFY(w.form.isActiveWindow());
        // A message box hands the focus back to the window itself, not a control.
        BoxCloser closer;
        FiztestApplication::instance()->ShowMessage(QStringLiteral("x"), QString());
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        QCOMPARE(w.form.ActiveControl(), nullptr);
        // Tab starts from the window: radio buttons only count while checked,
        // hidden panels and disabled controls never.
        w.other->setEnabled(false);
        w.Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.ok);
        w.Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.ok);
        w.r2->setChecked(true);
        w.Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.r2);
        w.Key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w.ok);
    }

    void arrowsMoveWithinThePanelAndCheckTheRadioButtonReached() {
        Window w;
        QVERIFY(w.Show());
        w.SwitchToTestScreen();
        w.r1->setFocus();
        struct Move {
            Qt::Key key;
            QWidget* to;
            QRadioButton* checked;
        };
        // Radio buttons are reached whether checked or not, and the one reached
        // becomes the checked one; the bottom panel's controls wrap round.
        const QList<Move> moves = {{Qt::Key_Down, w.r2, w.r2},    {Qt::Key_Right, w.r3, w.r3},
                                   {Qt::Key_Down, w.other, w.r3}, {Qt::Key_Right, w.ok, w.r3},
                                   {Qt::Key_Down, w.r1, w.r1},    {Qt::Key_Up, w.ok, w.r1},
                                   {Qt::Key_Left, w.other, w.r1}};
        for (const Move& move : moves) {
            w.Key(move.key);
            QCOMPARE(QApplication::focusWidget(), move.to);
            for (QRadioButton* r : {w.r1, w.r2, w.r3})
                QCOMPARE(r->isChecked(), r == move.checked);
        }
        // Focus given by the program, not by the keyboard, checks nothing.
        w.r1->setAutoExclusive(false);
        w.r1->setChecked(false);
        w.r1->setAutoExclusive(true);
        w.r2->setFocus(Qt::OtherFocusReason);
        QVERIFY(!w.r2->isChecked());
    }

    void arrowsInAnEditMoveTheCaret() {
        Window w;
        QVERIFY(w.Show());
        TypeText(w.surname, QStringLiteral("аб"));
        w.Key(Qt::Key_Left);
        w.Key(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.surname);
        QCOMPARE(w.surname->cursorPosition(), 1);
        // From the OK button the arrows go round the registration panel.
        w.start->setFocus();
        w.Key(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w.surname);
    }

    void enterPressesTheOkButton() {
        Window w;
        QVERIFY(w.Show());
        w.Key(Qt::Key_Return);
        w.klass->setFocus();
        w.Key(Qt::Key_Enter, Qt::KeypadModifier);
        w.Key(Qt::Key_Return, Qt::ShiftModifier);
        w.Key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(w.form.startPresses, 2);

        w.SwitchToTestScreen();
        w.Key(Qt::Key_Return); // the window itself has the focus
        w.r2->setFocus();
        w.Key(Qt::Key_Return);
        w.ok->setFocus();
        w.Key(Qt::Key_Return);
        QCOMPARE(w.form.okPresses, 3);
        QCOMPARE(w.form.startPresses, 2);
        // A focused button of another kind is pressed itself.
        w.other->setFocus();
        w.Key(Qt::Key_Return);
        QCOMPARE(w.form.otherPresses, 1);
        QCOMPARE(w.form.okPresses, 3);
        // Space presses the focused button as well.
        w.Key(Qt::Key_Space);
        QCOMPARE(w.form.otherPresses, 2);
    }

    void escapeDoesNothing() {
        Window w;
        QVERIFY(w.Show());
        TypeText(w.surname, QStringLiteral("Ив"));
        w.Key(Qt::Key_Escape);
        QCOMPARE(w.surname->text(), QStringLiteral("Ив"));
        QCOMPARE(QApplication::focusWidget(), w.surname);
        QCOMPARE(w.form.startPresses, 0);
        QVERIFY(w.form.isVisible());
    }

    void activationIsRaisedOnce() {
        Window w;
        QVERIFY(w.Show());
        QCOMPARE(w.form.activations, 1);
        w.Key(Qt::Key_Tab);
        {
            BoxCloser closer;
            FiztestApplication::instance()->ShowMessage(QStringLiteral("Введите имя"), QString());
            QCOMPARE(closer.seen.size(), 1);
        }
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        QCOMPARE(QApplication::focusWidget(), w.klass);
        // Another window takes the input and gives it back.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        w.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        w.form.showMinimized();
        QTest::qWait(50);
        w.form.showNormal();
        w.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.form));
        QCOMPARE(w.form.activations, 1);
    }

    // An error that escapes a handler, whether a click, Space or Enter ran it,
    // ends that handler only: it shows as the default error report, and the
    // window and its loop go on.
    void handlerErrorBecomesTheDefaultErrorReport() {
        Window w;
        QVERIFY(w.Show());
        w.SwitchToTestScreen();
        BoxCloser closer;
        w.form.raise = [] { throw std::runtime_error("Cannot open file \"x\". No such file"); };
        w.ok->click();
        w.Key(Qt::Key_Return);
        w.form.raise = [] { throw 42; };
        w.ok->setFocus();
        w.Key(Qt::Key_Space);
        QCOMPARE(w.form.okPresses, 3);
        QCOMPARE(closer.seen.size(), 3);
        for (const SeenBox& report : closer.seen.mid(0, 2)) {
            QCOMPARE(report.text, QStringLiteral("Cannot open file \"x\". No such file."));
            QCOMPARE(report.title, QStringLiteral("window_tests"));
            QCOMPARE(report.icon, QMessageBox::Critical);
            QCOMPARE(report.buttonCount, 1);
            QVERIFY(report.applicationModal);
        }
        QCOMPARE(closer.seen[2].text, QStringLiteral("Unknown exception."));
        // The window goes on taking input.
        w.form.raise = [] {};
        w.Key(Qt::Key_Return);
        QCOMPARE(w.form.okPresses, 4);
        QCOMPARE(closer.seen.size(), 3);
        QVERIFY(w.form.isVisible());
    }

    void failedCloseKeepsTheWindowOpen() {
        Window w;
        w.form.raise = [] { throw std::runtime_error("Stream write error"); };
        QVERIFY(w.Show());
        {
            BoxCloser closer;
            QVERIFY(!w.form.close());
            QCOMPARE(closer.seen.size(), 1);
            QCOMPARE(closer.seen[0].text, QStringLiteral("Stream write error."));
            QCOMPARE(closer.seen[0].icon, QMessageBox::Critical);
        }
        QVERIFY(w.form.isVisible());
        w.form.raise = [] {};
        QVERIFY(w.form.close());
        QCOMPARE(w.form.closes, 2);
        QVERIFY(!w.form.isVisible());
    }
};

int RunWindowTests(int argc, char** argv) {
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"

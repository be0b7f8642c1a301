// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: default title, the error report's text and box, the
// guarded binding, the message box, Qt's Russian and the icon.
#include "box_closer.h"
#include "platform/vcl/application.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/events.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTest>

#include <memory>
#include <stdexcept>

// Checks the application object in three ways: its text rules as pure functions over tables of
// rows, its boxes by raising them, and its icon pixel by pixel. Tests that raise a box create a
// BoxCloser first and then inspect what it recorded, since the box is gone by the time the call
// returns. Qt Test runs the slots in the order they are declared, which keeps the context menu
// test ahead of the first message box.
class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void titleFromPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "fiztest"
                               << "fiztest";
        QTest::newRow("cut at first dot, rest lower") << "FizTest.bin"
                                                      << "Fiztest";
        // The folder goes first, leaving "ABC.d.e"; the cut at the first dot leaves "ABC", and
        // lowering all but the first letter gives "Abc".
        QTest::newRow("folder dropped") << "/usr/bin/ABC.d.e"
                                        << "Abc";
        // The first letter keeps its case and is not raised: "fIZ" becomes "fiz", not "Fiz".
        QTest::newRow("first kept lower") << "/opt/fIZ"
                                          << "fiz";
        // The first dot is also the first character, so nothing is left before it and the title is
        // empty.
        QTest::newRow("dot first") << "/x/.hidden"
                                   << "";
        QTest::newRow("cyrillic") << "/x/ФИЗ.exe"
                                  << "Физ";
    }
    void titleFromPath() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TApplication::TitleFromPath(path), title);
    }

    void titleOfThisRun() { QCOMPARE(Application->Title(), QStringLiteral("vcl_tests")); }

    // Qt's own texts are Russian where they show: an edit's context menu (here
    // the first of them, before any message box), and the message boxes' one
    // button still reads OK.
    void qtSpeaksRussianAndBoxesKeepOk() {
        TEdit edit;
        edit.show();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                  edit.mapToGlobal(QPoint(1, 1)));
        // sendEvent returns once the edit has handled the request, and the menu is then open as
        // the active popup.
        QApplication::sendEvent(&edit, &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        // The texts are copied while the menu is open, because a popup may be deleted once it
        // closes.
        for (const QAction* action : menu->actions())
            texts += action->text();
        menu->close();
        // An action's text includes the "&" of its mnemonic and, after a tab, the shortcut, so
        // both belong in the expected string.
        QVERIFY2(texts.contains(QStringLiteral("&Копировать\tCtrl+C")),
                 qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("В&ставить\tCtrl+V")));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("vcl_tests"), QStringLiteral("x"),
                        QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    }

    // The rows fix one rule: a dot is added when the last character's code is above that of the
    // dot itself, 0x2E. So "?" (0x3F) gets one, while ")" (0x29) and the dot stay as they are. It
    // is a comparison of codes, not a test for punctuation.
    void errorReportText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "abc"
                                << "abc.";
        QTest::newRow("dot already") << "abc."
                                     << "abc.";
        // There is no last character to compare, so no dot is added.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("question mark") << "x?"
                                       << "x?.";
        QTest::newRow("colon") << "x:"
                               << "x:.";
        QTest::newRow("digit") << "#42"
                               << "#42.";
        QTest::newRow("cyrillic") << "Ошибка"
                                  << "Ошибка.";
        QTest::newRow("bracket below dot") << "a)"
                                           << "a)";
        QTest::newRow("comma below dot") << "a,"
                                         << "a,";
        QTest::newRow("blank below dot") << "a "
                                         << "a ";
        QTest::newRow("quote below dot") << "file \"x\""
                                         << "file \"x\"";
        // The slash is 0x2F, one above the dot, so this row pins the boundary from the upper side.
        QTest::newRow("slash above dot") << "C:/"
                                         << "C:/.";
    }
    void errorReportText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(TApplication::ErrorReportText(message), shown);
    }

    void guardedReportsAndGoesOn() {
        BoxCloser closer;
        // Nothing is thrown, so this call adds no box; the count of 2 below comes from the two
        // that throw.
        QVERIFY(Guarded([] {}));
        QVERIFY(!Guarded([] { throw std::runtime_error("Cannot open file \"x\". No such file"); }));
        // An int is not a std::exception and carries no message, so the last check only asks that
        // its box has some text.
        QVERIFY(!Guarded([] { throw 42; }));
        QCOMPARE(closer.seen.size(), 2);
        const SeenBox& report = closer.seen[0];
        // The thrown message ends in "e", so the report adds the dot, as in errorReportText.
        QCOMPARE(report.text, QStringLiteral("Cannot open file \"x\". No such file."));
        QCOMPARE(report.title, Application->Title());
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttonCount, 1);
        QVERIFY(report.applicationModal);
        QVERIFY(!closer.seen[1].text.isEmpty());
    }

    void messageBoxWithEmptyCaptionIsBlank() {
        BoxCloser closer;
        QCOMPARE(Application->MessageBox(QStringLiteral("Введите имя"), QString(), MB_OK), IDOK);
        QCOMPARE(closer.seen.size(), 1);
        QCOMPARE(closer.seen[0].text, QStringLiteral("Введите имя"));
        // Together with the next check this requires a title made only of white space.
        QCOMPARE(closer.seen[0].title.trimmed(), QString());
        QVERIFY(!closer.seen[0].title.isEmpty()); // empty would show the program's name
        QCOMPARE(closer.seen[0].icon, QMessageBox::NoIcon);
        QCOMPARE(closer.seen[0].buttonCount, 1);
    }

    void iconIs32x32InVgaColours() {
        const QList<QSize> sizes = TApplication::ApplicationIcon().availableSizes();
        QCOMPARE(sizes, QList<QSize>{QSize(32, 32)});
        const QImage image = TApplication::ApplicationIcon().pixmap(32, 32).toImage();
        const QSet<QRgb> vga = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Fully transparent pixels pass whatever their colour. Others are compared with
                // alpha included, so a half-transparent red fails although opaque red is listed.
                QVERIFY2(qAlpha(pixel) == 0 || vga.contains(pixel),
                         qPrintable(QString::number(pixel, 16)));
            }
        }
    }
};

// Returns 0 when every test passes. The slots create widgets, so the QApplication must exist
// before this is called.
int RunApplicationTests(int argc, char** argv) {
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: default title, the error report's text and box, the
// message box, Qt's Russian and the icon.
#include "box_closer.h"
#include "child_copy.h"
#include "platform/window/app_icon.h"
#include "platform/window/application.h"
#include "platform/window/keyboard_rules.h"

#include <QAccessible>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace {

const char kTitleChildVariable[] = "FIZTEST_WINDOW_TITLE_CHILD";
const char kSecondApplicationVariable[] = "FIZTEST_WINDOW_SECOND_APPLICATION_CHILD";

// The default error report of one run of this program as the file name, which
// must hold no folder: the caption it shows, as the child prints it.
QString ReportCaptionAs(const QString& name) {
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + "/title-XXXXXX");
    const QString copy = dir.filePath(name);
    // A second name of this same file, where the file system allows one.
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
               QFile::encodeName(copy).constData()) != 0 &&
        !QFile::copy(QCoreApplication::applicationFilePath(), copy))
        return QStringLiteral("(no copy)");
    const ChildEnd end = RunChildCopy(kTitleChildVariable, "1", {}, copy);
    if (!end.finished || end.status != 0)
        return QStringLiteral("(child failed)");
    return QString::fromUtf8(end.out).section(u'\n', 0, 0);
}

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    // Qt forgets the accessible roles with each application object; the program's
    // second one, at another scale, must have them too.
    void rolesHoldForASecondApplicationObject() {
        const ChildEnd end = RunChildCopy(kSecondApplicationVariable, "1");
        QVERIFY(end.finished);
        QCOMPARE(end.status, 0);
    }
    void titleFromExecutableName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("cut at first dot, rest lower") << "FizTest.bin"
                                                      << "Fiztest";
        QTest::newRow("cut at the first of several dots") << "ABC.d.e"
                                                          << "Abc";
        QTest::newRow("first kept lower") << "fIZ"
                                          << "fiz";
        // An empty title leaves the caption blank.
        QTest::newRow("dot first") << ".hidden"
                                   << " ";
        QTest::newRow("cyrillic") << "ФИЗ.exe"
                                  << "Физ";
    }
    void titleFromExecutableName() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(ReportCaptionAs(name), title);
    }

    // Qt's own texts are Russian where they show: an edit's context menu (here
    // the first of them, before any message box), and the message boxes' one
    // button still reads OK.
    void qtSpeaksRussianAndBoxesKeepOk() {
        QWidget window;
        new KeyboardRules(&window);
        auto& edit = *new QLineEdit(&window);
        window.show();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                  edit.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&edit, &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts += action->text();
        menu->close();
        QVERIFY2(texts.contains(QStringLiteral("&Копировать\tCtrl+C")),
                 qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("В&ставить\tCtrl+V")));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("window_tests"), QStringLiteral("x"),
                        QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    }

    void errorReportText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "abc"
                                << "abc.";
        QTest::newRow("dot already") << "abc."
                                     << "abc.";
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
        QTest::newRow("slash above dot") << "C:/"
                                         << "C:/.";
    }
    void errorReportText() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        BoxCloser closer;
        FiztestApplication::instance()->ReportError(std::runtime_error(message.toStdString()));
        QCOMPARE(closer.seen.size(), 1);
        const SeenBox& report = closer.seen[0];
        QCOMPARE(report.text, shown);
        QCOMPARE(report.title, QStringLiteral("window_tests"));
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttonCount, 1);
        QVERIFY(report.applicationModal);
    }

    void messageBoxWithEmptyCaptionIsBlank() {
        BoxCloser closer;
        FiztestApplication::instance()->ShowMessage(QStringLiteral("Введите имя"), QString());
        QCOMPARE(closer.seen.size(), 1);
        QCOMPARE(closer.seen[0].text, QStringLiteral("Введите имя"));
        QCOMPARE(closer.seen[0].title.trimmed(), QString());
        QVERIFY(!closer.seen[0].title.isEmpty()); // empty would show the program's name
        QCOMPARE(closer.seen[0].icon, QMessageBox::NoIcon);
        QCOMPARE(closer.seen[0].buttonCount, 1);
    }

    void iconIs32x32InVgaColours() {
        const QList<QSize> sizes = ApplicationIcon().availableSizes();
        QCOMPARE(sizes, QList<QSize>{QSize(32, 32)});
        const QImage image = ApplicationIcon().pixmap(32, 32).toImage();
        const QSet<QRgb> vga = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb pixel = image.pixel(x, y);
                QVERIFY2(qAlpha(pixel) == 0 || vga.contains(pixel),
                         qPrintable(QString::number(pixel, 16)));
            }
        }
    }
};

int RunApplicationTests(int argc, char** argv) {
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

// In the child: shows one default error report and prints its caption.
bool IsTitleChild() {
    return qEnvironmentVariableIsSet(kTitleChildVariable);
}

int RunTitleChild() {
    BoxCloser closer;
    FiztestApplication::instance()->ReportError(std::runtime_error("x"));
    if (closer.seen.size() != 1)
        return 1;
    std::fputs((closer.seen[0].title + u'\n').toUtf8().constData(), stdout);
    return 0;
}

// In the child: the restart at another scale, then a panel's role.
bool IsSecondApplicationChild() {
    return qEnvironmentVariableIsSet(kSecondApplicationVariable);
}

int RunSecondApplicationChild(int argc, char** argv) {
    std::make_unique<FiztestApplication>(argc, argv).reset();
    const FiztestApplication app(argc, argv);
    QFrame panel;
    const QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&panel);
    // Ends as the program does, by a halt: Qt leaves a few objects of the first
    // application object behind, which a leak check at exit would report.
    std::_Exit(iface != nullptr && iface->role() == QAccessible::Grouping ? 0 : 1);
}

#include "application_test.moc"

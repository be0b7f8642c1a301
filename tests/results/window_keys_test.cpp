// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's window by keyboard alone, on Qt's offscreen platform: the
// shortcuts from every field, the mnemonics by the Latin letter of their key
// (what Qt sees of them in the Latin layout), F10, Tab out of the tables, the
// sort menu; the room the window takes: the screen, the table, a class
// switched to from its top; and the chart on a high-contrast style. The keys of the Russian layout,
// which only a real keyboard map gives, are tried in tests/results/keyboard_e2e.sh.
#include "results/bar_chart.h"
#include "results/results_model.h"
#include "results/results_window.h"

#include "platform/sysutils/codepage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs the action and closes the modal dialog it opens; the dialog's title, or
// nothing when none opened.
QString DialogOpenedBy(const std::function<void()>& action) {
    QString title;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&title] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    timer.start();
    action();
    return title;
}

// What a line edit does with Ctrl+E under X11's key bindings, which the offscreen
// platform lacks: it claims the key for "end of line".
class ClaimsCtrlE : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier)
            event->accept();
        return false;
    }
};

} // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shortcutsWorkFromEveryField_data();
    void shortcutsWorkFromEveryField();
    void mnemonicsAnswerToTheLatinLetterOfTheirKey_data();
    void mnemonicsAnswerToTheLatinLetterOfTheirKey();
    void mnemonicsOfTheWindowAreDistinct();
    void tabLeavesTheTables();
    void sortsByKeyboardThroughTheViewMenu();
    void theTableTakesMostOfTheWindowAndThePanelHides();
    void switchingClassStartsAtTheTop();
    void theWindowFitsTheScreen();
    void chartBarsStandOutOnAHighContrastStyle_data();
    void chartBarsStandOutOnAHighContrastStyle();

private:
    template <class T> T* Child(const char* name) const { return window_->findChild<T*>(name); }
    // The table shown first: the journal, one row per student.
    QTableView* Table() const { return Child<QTableView>("journalTable"); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ResultsWindow> window_;
};

void WindowKeysTest::initTestCase() {
    // The room the window takes is measured in a desktop's usual font, Sans
    // Serif at 9 pt, which Qt 6's offscreen platform gives as an X11 desktop
    // does; Qt 5's has no theme and falls back to 12 pt.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
}

void WindowKeysTest::init() {
    // The teacher's settings in a place of this run's own: another build tree
    // may run the same test at the same moment.
    QStandardPaths::setTestModeEnabled(true);
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->filePath("settings"));
    QSettings().clear();
    // Two classes of 60 tests each, more than the table shows at once.
    std::string log;
    for (int i = 1; i <= 60; ++i) {
        log += Utf8ToCp1251("Ученик" + std::to_string(i) + " Имя 7А -- " + std::to_string(i % 8)) +
               "\r\n";
        log += Utf8ToCp1251("Ученица" + std::to_string(i) + " Имя 8Б -- test fail") + "\r\n";
    }
    QFile file(dir_->filePath("res.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(log));
    file.close();
    window_ = std::make_unique<ResultsWindow>();
    QSignalSpy shown(window_.get(), &ResultsWindow::LogsShown);
    window_->OpenLogs({{file.fileName().toStdString(), "res.txt"}});
    QVERIFY(shown.wait(10000));
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void WindowKeysTest::cleanup() {
    window_.reset();
    dir_.reset();
}

void WindowKeysTest::shortcutsWorkFromEveryField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("dialog");
    // A line edit takes Ctrl+E for "end of line" itself.
    for (const char* field : {"textEdit", "klassCombo", "journalTable", "summaryTable"}) {
        QTest::addRow("Ctrl+E in %s", field) << field << int(Qt::Key_E) << "Экспорт в CSV";
        QTest::addRow("Ctrl+O in %s", field) << field << int(Qt::Key_O) << "Открыть журналы";
    }
}

void WindowKeysTest::shortcutsWorkFromEveryField() {
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(QString, dialog);
    auto* search = Child<QLineEdit>("textEdit");
    ClaimsCtrlE claims;
    search->installEventFilter(&claims);
    search->setText("Уч");
    search->setCursorPosition(0);
    auto* widget = window_->findChild<QWidget*>(field);
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
    QCOMPARE(DialogOpenedBy(
                 [widget, key] { QTest::keyClick(widget, Qt::Key(key), Qt::ControlModifier); }),
             dialog);
    // The search field was left as it was, its cursor not moved to the end.
    QCOMPARE(search->text(), "Уч");
    QCOMPARE(search->cursorPosition(), 0);
}

void WindowKeysTest::mnemonicsAnswerToTheLatinLetterOfTheirKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("opens"); // the menu that opens, or the control that takes the focus
    const int alt = Qt::AltModifier;
    QTest::newRow("Alt+A is Alt+Ф, «Файл»") << int(Qt::Key_A) << alt << "menuFile";
    QTest::newRow("Alt+Ф itself, in a Russian layout alone") << 0x424 << alt << "menuFile";
    QTest::newRow("Alt+D is Alt+В, «Вид»") << int(Qt::Key_D) << alt << "menuView";
    QTest::newRow("F10") << int(Qt::Key_F10) << 0 << "menuFile";
    QTest::newRow("Alt+G is Alt+П, «Поиск»") << int(Qt::Key_G) << alt << "textEdit";
    QTest::newRow("Alt+R is Alt+К, «Класс»") << int(Qt::Key_R) << alt << "klassCombo";
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << "textEdit";
}

void WindowKeysTest::mnemonicsAnswerToTheLatinLetterOfTheirKey() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, opens);
    Table()->setFocus();
    QTRY_VERIFY(Table()->hasFocus());
    // A letter beyond ASCII is typed with its text; other keys have none.
    const QString text = key > 0x7f && key <= 0xffff ? QString(QChar(key).toLower()) : QString();
    QTest::sendKeyEvent(QTest::Click, Table(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    auto* widget = Child<QWidget>(qPrintable(opens));
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        menu->close();
    } else {
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    }
}

void WindowKeysTest::mnemonicsOfTheWindowAreDistinct() {
    // Two controls of one Alt key: Qt takes the key for neither.
    QStringList texts;
    for (const QAction* menu : window_->menuBar()->actions())
        texts << menu->text();
    for (const QLabel* label : window_->findChildren<QLabel*>())
        if (label->buddy() != nullptr)
            texts << label->text();
    for (const QTabWidget* tabs : window_->findChildren<QTabWidget*>())
        for (int tab = 0; tab < tabs->count(); ++tab)
            texts << tabs->tabText(tab);
    QHash<QKeySequence, QString> seen;
    for (const QString& text : texts) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        QVERIFY2(!key.isEmpty(), qPrintable(text));
        QVERIFY2(!seen.contains(key), qPrintable(seen.value(key) + " / " + text));
        seen.insert(key, text);
    }
}

void WindowKeysTest::tabLeavesTheTables() {
    for (const char* name : {"journalTable", "summaryTable"}) {
        auto* table = Child<QTableView>(name);
        table->setFocus();
        QTRY_VERIFY(table->hasFocus());
        QTest::keyClick(table, Qt::Key_Tab);
        QVERIFY2(!table->hasFocus(), name);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY2(!table->hasFocus(), name);
    }
}

void WindowKeysTest::sortsByKeyboardThroughTheViewMenu() {
    // «Вид» by Alt and the Latin letter of В, «Сортировка» by the Latin letter of С.
    QTest::keyClick(Table(), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), Child<QMenu>("menuView"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
    auto* sort = Child<QMenu>("menuSort");
    QTRY_COMPARE(QApplication::activePopupWidget(), sort);
    // The journal's columns, the one it is sorted by checked, then the order.
    QStringList items, want;
    for (const QAction* item : sort->actions())
        items << (item->isChecked() ? "+" : "") + item->text();
    const QAbstractItemModel* model = Table()->model();
    for (int column = 0; column < model->columnCount(); ++column)
        want << (column == 0 ? "+" : "") + model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(items, want << ""
                         << "По &убыванию");
    // Down to «Правильных ответов», then «По убыванию».
    const int correct = int(want.indexOf("Правильных ответов"));
    QVERIFY(correct > 0);
    for (int i = 0; i < correct; ++i)
        QTest::keyClick(sort, Qt::Key_Down);
    QTest::keyClick(sort, Qt::Key_Return);
    QTRY_VERIFY(!sort->isVisible());
    QCOMPARE(Table()->horizontalHeader()->sortIndicatorSection(), correct);
    QCOMPARE(Table()->model()->index(0, correct).data().toString(), "не завершён");
    emit sort->aboutToShow();
    sort->actions().constLast()->trigger();
    QCOMPARE(Table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(Table()->model()->index(0, correct).data().toString(), "7");
    emit sort->aboutToShow();
    QVERIFY(sort->actions().at(correct)->isChecked());
    QVERIFY(sort->actions().constLast()->isChecked());
    // On the tab of all attempts it sorts that table.
    QTest::keyClick(Table(), Qt::Key_2, Qt::ControlModifier);
    emit sort->aboutToShow();
    QCOMPARE(sort->actions().constFirst()->text(), "Класс");
    sort->actions().at(ResultsModel::Surname)->trigger();
    QCOMPARE(Child<QTableView>("resultsTable")->horizontalHeader()->sortIndicatorSection(),
             int(ResultsModel::Surname));
}

void WindowKeysTest::theTableTakesMostOfTheWindowAndThePanelHides() {
    // The size the window is described with, on a screen it fits, whatever the
    // offscreen screen's size (800 x 600 under Qt 5, 800 x 800 under Qt 6).
    window_->resize(1000, 680);
    auto* panel = Child<QWidget>("summaryPanel");
    QTRY_COMPARE(window_->height(), 680);
    QVERIFY2(Table()->height() >= 2 * panel->height(),
             qPrintable(QStringLiteral("%1 / %2").arg(Table()->height()).arg(panel->height())));
    const int shown = Table()->height();
    QTest::keyClick(Table(), Qt::Key_F9);
    QVERIFY(!panel->isVisible());
    QTRY_VERIFY(Table()->height() > shown);
    // Hidden, it stays hidden the next time.
    ResultsWindow next;
    next.show();
    QVERIFY(!next.findChild<QWidget*>("summaryPanel")->isVisible());
    QTest::keyClick(Table(), Qt::Key_F9);
    QVERIFY(panel->isVisible());
}

void WindowKeysTest::switchingClassStartsAtTheTop() {
    QScrollBar* bar = Table()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    auto* combo = Child<QComboBox>("klassCombo");
    combo->setCurrentIndex(combo->findText("8Б"));
    QCOMPARE(bar->value(), 0);
    bar->setValue(bar->maximum());
    combo->setCurrentIndex(0);
    QCOMPARE(bar->value(), 0);
}

void WindowKeysTest::theWindowFitsTheScreen() {
    // The offscreen screen is smaller than the window's 1000 x 680: it takes the
    // room there is, a frame allowed for.
    const QSize room = window_->screen()->availableGeometry().size();
    QVERIFY(room.width() < 1000 + 8 || room.height() < 680 + 34);
    QCOMPARE(window_->size(), QSize(1000, 680).boundedTo(room - QSize(8, 34)));
}

void WindowKeysTest::chartBarsStandOutOnAHighContrastStyle_data() {
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("bars");
    QTest::newRow("a light style: the highlight")
        << QColor(Qt::white) << QColor(48, 140, 198) << QColor(48, 140, 198);
    QTest::newRow("navy on black: the text's white")
        << QColor(Qt::black) << QColor(0, 0, 128) << QColor(Qt::white);
    QTest::newRow("yellow on white: the text's black")
        << QColor(Qt::white) << QColor(Qt::yellow) << QColor(Qt::black);
}

void WindowKeysTest::chartBarsStandOutOnAHighContrastStyle() {
    QFETCH(QColor, background);
    QFETCH(QColor, highlight);
    QFETCH(QColor, bars);
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, background == Qt::black ? Qt::white : Qt::black);
    palette.setColor(QPalette::Highlight, highlight);
    BarChart chart;
    chart.setPalette(palette);
    // Taller than its hint, so that its bars and not its four lines of text
    // take most of its height in either Qt's font metrics.
    chart.resize(360, 320);
    chart.SetCounts({4, 0, 0, 0, 0, 0, 0, 4}, QString());
    const QImage image = chart.grab().toImage();
    // Two bars of the chart's whole height: far more pixels than the text's.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == bars;
    QVERIFY2(count > image.width() * image.height() / 10, qPrintable(QString::number(count)));
}

QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"

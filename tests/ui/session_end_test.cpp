// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the desktop session at each point of a run: a signal, the session
// manager's quit, or the exit(1) with which Qt's xcb plugin ends the process when
// the display is lost. Each scenario ends the process, so it runs in a child copy
// of this test program (see RunSessionEndScenario in main).
#include "session_end_test.h"

#include "child_copy.h"
#include "ui_test_support.h"

#include "engine/state.h"
#include "platform/window/application.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace {

const QByteArray kEarlier = "earlier\r\n";

// Ends the session by the cause a scenario names first: a signal, the session
// manager's quit, or the exit(1) with which Qt's xcb plugin ends the process
// from the event loop when the display is lost.
void EndSessionBy(const QString& cause) {
    if (cause == "quit") {
        QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    } else if (cause == "exit") {
        std::exit(1);
    } else if (cause == "ignored-sigint") { // the child was started with it ignored
        std::raise(SIGINT);
        QTest::qWait(100);
        std::raise(SIGTERM);
    } else {
        const QHash<QString, int> signalOf = {
            {"sigterm", SIGTERM}, {"sighup", SIGHUP}, {"sigint", SIGINT}, {"sigquit", SIGQUIT}};
        std::raise(signalOf.value(cause));
    }
}

// Ends the session as soon as a modal box shows, the box left open.
void EndSessionWhenABoxShows(const QString& cause) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, cause] {
        if (QApplication::activeModalWidget()) {
            poll->stop();
            EndSessionBy(cause);
        }
    });
    poll->start();
}

} // namespace

void SessionEndTest::endsWithOneCloseHandling_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QByteArray>("logBefore"); // "dir": a directory in the log's place
    QTest::addColumn<QByteArray>("logAfter");  // empty with "dir", or with no log
    QTest::addColumn<QString>("stderrHas");    // empty: no error reported on stderr
    QTest::addColumn<int>("endsWith");         // the exit code, or 128 + the signal
    const QByteArray fail = Cp1251("Иванов Пётр 7А -- test fail\r\n");
    QTest::newRow("SIGTERM mid-test")
        << "sigterm mid-test" << kEarlier << kEarlier + fail << "" << 0;
    QTest::newRow("SIGHUP mid-test") << "sighup mid-test" << kEarlier << kEarlier + fail << "" << 0;
    QTest::newRow("SIGINT mid-test")
        << "sigint mid-test" << kEarlier << kEarlier + fail << "" << 128 + SIGINT;
    QTest::newRow("SIGQUIT mid-test")
        << "sigquit mid-test" << kEarlier << kEarlier + fail << "" << 128 + SIGQUIT;
    QTest::newRow("SIGINT ignored at start, then SIGTERM")
        << "ignored-sigint mid-test" << kEarlier << kEarlier + fail << "" << 0;
    QTest::newRow("display lost mid-test")
        << "exit mid-test" << kEarlier << kEarlier + fail << "" << 1;
    QTest::newRow("session manager's quit mid-test")
        << "quit mid-test" << kEarlier << kEarlier + fail << "" << 0;
    QTest::newRow("SIGTERM after a close")
        << "sigterm after-close" << kEarlier << kEarlier + fail << "" << 0;
    QTest::newRow("SIGTERM after the result")
        << "sigterm after-result" << QByteArray() << Cp1251("Иванов Пётр 7А -- 7\r\n") << "" << 0;
    // With no log the close handling halts; the session's end still decides the
    // exit status.
    QTest::newRow("SIGTERM on registration, no log")
        << "sigterm registration" << QByteArray() << QByteArray() << "" << 0;
    QTest::newRow("SIGINT on registration, no log")
        << "sigint registration" << QByteArray() << QByteArray() << "" << 128 + SIGINT;
    QTest::newRow("display lost on registration, no log")
        << "exit registration" << QByteArray() << QByteArray() << "" << 1;
    QTest::newRow("SIGTERM over the error box of a press")
        << "sigterm in-press-error-box" << QByteArray("dir") << QByteArray() << "Cannot open file"
        << 0;
    QTest::newRow("display lost over the error box of a press")
        << "exit in-press-error-box" << QByteArray("dir") << QByteArray() << "Cannot open file"
        << 1;
    QTest::newRow("SIGTERM over the error box of a failed close")
        << "sigterm in-close-error-box" << kEarlier << kEarlier << "" << 0;
}

void SessionEndTest::endsWithOneCloseHandling() {
    QFETCH(QString, scenario);
    QFETCH(QByteArray, logBefore);
    QFETCH(QByteArray, logAfter);
    QFETCH(QString, stderrHas);
    QFETCH(int, endsWith);
    TempDriveC drive;
    if (logBefore == "dir")
        QDir(drive.Path()).mkpath("result/res.txt");
    else if (!logBefore.isEmpty())
        drive.WriteLog(logBefore);

    // SIGQUIT's default action would leave a core file behind.
    const bool ignoreSigint = scenario.startsWith("ignored-sigint ");
    const ChildEnd end = RunChildCopy("FIZTEST_UI_SESSION_SCENARIO", scenario, [ignoreSigint] {
        const rlimit none = {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        if (ignoreSigint) // as a shell starts a job in the background
            std::signal(SIGINT, SIG_IGN);
    });
    QVERIFY(end.finished); // no box keeps it waiting
    const QString errors = QString::fromUtf8(end.err);
    QVERIFY2(end.status == endsWith, qPrintable(QString::number(end.status) + "\n" + errors));
    if (logBefore == "dir")
        QVERIFY(QFileInfo(drive.LogPath()).isDir());
    else if (logBefore.isEmpty() && logAfter.isEmpty())
        QVERIFY(!QDir(drive.Path() + "/result").exists());
    else
        QCOMPARE(drive.Log(), logAfter);
    // The program names itself in front of an error it reports on stderr.
    const QString report = QStringLiteral("ui_tests: "); // the title of this program
    if (stderrHas.isEmpty())
        QVERIFY2(!errors.contains(report), qPrintable(errors));
    else
        QVERIFY2(errors.contains(report + stderrHas), qPrintable(errors));
}

// In the child: "<cause> <point>". The session's end must end the process
// itself, before the wait at the end runs out.
int RunSessionEndScenario(const QString& scenario) {
    const QString cause = scenario.section(' ', 0, 0);
    const QString point = scenario.section(' ', 1);
    std::unique_ptr<TMain_Form> form;
    if (point == "registration") {
        form = ShownForm();
        form->SecondName_Edit->setText("Иванов");
        EndSessionBy(cause);
    } else if (point == "in-press-error-box") {
        form = RegisteredForm();
        EndSessionWhenABoxShows(cause);
        form->BitBtn1->click(); // the log can't be created: its error box shows
    } else if (point == "in-close-error-box") {
        form = ShownForm();
        SetIdentity("\xF0\x9F\x98\x80", "", ""); // a character the log cannot hold
        EndSessionWhenABoxShows(cause);
        form->close(); // the close fails; the session's end must not run it again
    } else {
        form = RegisteredForm();
        if (point == "after-result") {
            for (int option : kRightOptions)
                Answer(*form, option);
        } else {
            WithBoxesClosed([&] { form->BitBtn1->click(); }); // on to task 2
        }
        if (point == "after-close" && !form->close())
            return 4;
        EndSessionBy(cause);
    }
    QTest::qWait(10000);
    return 3;
}

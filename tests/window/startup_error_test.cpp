// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up error report: a window whose construction fails ends in a stop
// box titled "Application Error" and exit code 1. That ends the process, so it
// runs in a child copy of this test program, which reports the box it saw on
// its standard output.
#include "child_copy.h"

#include "platform/window/application.h"
#include <QWidget>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

const char kChildVariable[] = "FIZTEST_WINDOW_STARTUP_CHILD";

// Fails as a window description that can't be read would.
class FailingForm : public QWidget {
public:
    FailingForm() { throw std::runtime_error("Resource \":/missing.jpg\" not found"); }
};

} // namespace

class StartupErrorTest : public QObject {
    Q_OBJECT
private slots:
    void failedConstructionShowsTheStopBoxAndExits1() {
        const ChildEnd end = RunChildCopy(kChildVariable, "1");
        QVERIFY(end.finished);
        QCOMPARE(end.status, 1);
        const QStringList seen = QString::fromUtf8(end.out).split('\n');
        QCOMPARE(seen.first(), QStringLiteral("Application Error|Resource \":/missing.jpg\" not "
                                              "found|%1|1")
                                   .arg(int(QMessageBox::Critical)));
    }
};

int RunStartupErrorTests(int argc, char** argv) {
    StartupErrorTest test;
    return QTest::qExec(&test, argc, argv);
}

// In the child: builds the failing window as the program's start-up does and
// answers the box; ReportStartupError must end the process itself.
bool IsStartupErrorChild() {
    return qEnvironmentVariableIsSet(kChildVariable);
}

int RunStartupErrorChild() {
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        const QString line = QStringLiteral("%1|%2|%3|%4\n")
                                 .arg(box->windowTitle(), box->text())
                                 .arg(int(box->icon()))
                                 .arg(box->buttons().size());
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
        box->buttons().first()->click();
    });
    poll.start();
    try {
        FailingForm form;
    } catch (const std::exception& error) {
        FiztestApplication::instance()->ReportStartupError(QString::fromUtf8(error.what()));
    }
    return 3;
}

#include "startup_error_test.moc"

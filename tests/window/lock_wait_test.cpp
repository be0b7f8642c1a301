// SPDX-License-Identifier: GPL-3.0-or-later
// The window while the program waits for another copy's lock: busy cursor,
// painting on, and back to normal once the lock is taken; and while work that
// may block (the append, on a share whose server is away) runs on a thread of
// its own: the same, with the note that the program waits for the log's server
// after a moment, the work's result or exception handed back.
#include "platform/sysutils/e_write_error.h"
#include "platform/sysutils/record_lock.h"
#include "platform/window/blocking_call.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A child holds the lock for `hold` and lets go; returns once it holds it.
pid_t HoldLock(const QString& path, std::chrono::milliseconds hold) {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR);
        if (fd < 0 || LockWholeFile(fd, LockKind::Exclusive, 0ms) != LockOutcome::Taken)
            std::_Exit(1);
        (void)!::write(ready[1], "!", 1);
        ::usleep(static_cast<useconds_t>(hold.count() * 1000));
        std::_Exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return child;
}

} // namespace

class LockWaitTest : public QObject {
    Q_OBJECT
private slots:
    void waitShowsBusyAndKeepsPainting() {
        QTemporaryFile file;
        QVERIFY(file.open());
        PaintCounter window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const pid_t holder = HoldLock(file.fileName(), 500ms);
        QVERIFY(holder > 0);
        int paintsBefore = 0;
        Qt::CursorShape shape = Qt::ArrowCursor;
        QTimer::singleShot(150, [&] {
            shape = QGuiApplication::overrideCursor() != nullptr
                        ? QGuiApplication::overrideCursor()->shape()
                        : Qt::ArrowCursor;
            paintsBefore = window.paints;
            window.update();
        });
        const int fd = ::open(file.fileName().toLocal8Bit().constData(), O_RDWR);
        const auto start = std::chrono::steady_clock::now();
        QCOMPARE(LockWholeFile(fd, LockKind::Exclusive, 5000ms), LockOutcome::Taken);
        const auto took = std::chrono::steady_clock::now() - start;
        const int paintsDuring = window.paints - paintsBefore;
        ::close(fd);
        ::waitpid(holder, nullptr, 0);

        QVERIFY(took >= 400ms);
        QCOMPARE(shape, Qt::WaitCursor);
        QVERIFY2(paintsDuring > 0, "the window did not paint while the program waited");
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // The lock's wait on the work's thread leaves the window to this one.
    void blockingWorkKeepsPaintingWithTheNote() {
        QTemporaryFile file;
        QVERIFY(file.open());
        PaintCounter window;
        window.resize(400, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const pid_t holder = HoldLock(file.fileName(), 2600ms);
        QVERIFY(holder > 0);
        int paintsBefore = 0;
        Qt::CursorShape shape = Qt::ArrowCursor;
        QString note;
        QTimer::singleShot(400, [&] {
            shape = QGuiApplication::overrideCursor() != nullptr
                        ? QGuiApplication::overrideCursor()->shape()
                        : Qt::ArrowCursor;
            paintsBefore = window.paints;
            window.update();
        });
        QTimer::singleShot(2400, [&] {
            for (const QLabel* label : window.findChildren<QLabel*>())
                note += label->isVisible() ? label->text() : QString();
        });
        const int fd = ::open(file.fileName().toLocal8Bit().constData(), O_RDWR);
        const LockOutcome got =
            RunWithoutFreezing([fd] { return LockWholeFile(fd, LockKind::Exclusive, 10000ms); });
        const int paintsDuring = window.paints - paintsBefore;
        ::close(fd);
        ::waitpid(holder, nullptr, 0);

        QCOMPARE(got, LockOutcome::Taken);
        QCOMPARE(shape, Qt::WaitCursor);
        QVERIFY2(paintsDuring > 0, "the window did not paint while the work ran");
        QCOMPARE(note, QStringLiteral("Ожидание сервера с журналом…"));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY(window.findChildren<QLabel*>().isEmpty());

        int code = 0;
        try {
            RunWithoutFreezing([]() -> int { throw EWriteError(EIO); });
        } catch (const EWriteError& e) {
            code = e.Code();
        }
        QCOMPARE(code, EIO);
    }
};

int RunLockWaitTests(int argc, char** argv) {
    LockWaitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "lock_wait_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_copy.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using ChildProcess = QProcess;
#else
// Qt 5 runs the child's set-up through a virtual function of QProcess.
class ChildProcess : public QProcess {
public:
    // Mirrors the name the Qt 6 QProcess uses, so RunChildCopy compiles unchanged against either
    // version.
    void setChildProcessModifier(const std::function<void()>& modifier) { modifier_ = modifier; }

protected:
    // Called in the child after fork and before exec, so the modifier should keep to calls that
    // are safe there.
    void setupChildProcess() override {
        if (modifier_)
            modifier_();
    }

private:
    std::function<void()> modifier_;
};
#endif

} // namespace

ChildEnd RunChildCopy(const QString& variable, const QString& value,
                      const std::function<void()>& inChild, const QString& program) {
    ChildProcess child;
    // Starts from this process's own environment because setProcessEnvironment replaces the
    // child's whole set; insert overrides a variable of the same name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, value);
    child.setProcessEnvironment(env);
    if (inChild)
        child.setChildProcessModifier(inChild);
    child.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
                QStringList());
    ChildEnd end;
    end.finished = child.waitForFinished(30000);
    if (!end.finished) {
        child.kill();
        // kill() only sends the signal. This second wait collects the exit status, so a killed
        // copy reports 128 + 9 = 137.
        child.waitForFinished();
    }
    // For a process a signal ended, QProcess gives the signal as its exit code.
    end.status =
        child.exitStatus() == QProcess::CrashExit ? 128 + child.exitCode() : child.exitCode();
    end.out = child.readAllStandardOutput();
    end.err = child.readAllStandardError();
    return end;
}

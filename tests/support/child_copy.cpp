// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_copy.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

// Starts the child with a copy of this process's environment plus one variable, waits for it,
// kills it if the time runs out, and then fills ChildEnd from its exit status and its two output
// streams.
ChildEnd RunChildCopy(const QString& variable, const QString& value,
                      const std::function<void()>& inChild, const QString& program) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, value);
    child.setProcessEnvironment(env);
    if (inChild)
        child.setChildProcessModifier(inChild);
    child.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program, {});
    ChildEnd end;
    end.finished = child.waitForFinished(30000);
    if (!end.finished) {
        // Killing only asks for the end. The second wait lets the child finish before its status
        // and output are read.
        child.kill();
        child.waitForFinished();
    }
    // For a process a signal ended, QProcess gives the signal as its exit code.
    end.status =
        child.exitStatus() == QProcess::CrashExit ? 128 + child.exitCode() : child.exitCode();
    end.out = child.readAllStandardOutput();
    end.err = child.readAllStandardError();
    return end;
}

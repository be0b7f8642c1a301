// SPDX-License-Identifier: GPL-3.0-or-later
// A child copy of the running test program, for a scenario that ends the
// process (a halt, a stop box, the end of the session): the copy is started with
// one environment variable set, which its main() reads to play the scenario in
// place of the tests, and is waited for. What the scenario does, and how the
// copy finds it, is the test's own.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// How a child copy ended.
struct ChildEnd {
    bool finished = false; // false: it was still running when the wait ran out, and was killed
    int status = -1;       // its exit code, or 128 + the signal that ended it, as a shell says
    QByteArray out;        // its standard output
    QByteArray err;        // its standard error
};

// Runs this program again with `variable`=`value` added to its environment and
// no arguments, waits up to 30 s for it to end and reports how it ended.
// `inChild`, when given, runs in the child between fork and exec (resource
// limits, signal dispositions); `program`, when given, is another name of this
// program's file to start it by.
ChildEnd RunChildCopy(const QString& variable, const QString& value,
                      const std::function<void()>& inChild = {}, const QString& program = {});

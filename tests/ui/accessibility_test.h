// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Holds the screen reader tests as private slots, which QTest::qExec finds and runs by itself.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsNamed();
    void editsAreLabelledByTheirLabels();
    void counterNameFollowsTheScore();
    void eachTaskStartsOnItsFirstOptionWhichTellsTheTask();
};

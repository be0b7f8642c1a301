// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Exercises the test screen press by press, checking labels, layout, score, picture lookup and
// log; each _data slot feeds rows to the slot named after it.
class TestScreenTest : public QObject {
    Q_OBJECT
private slots:
    void wholeRuns_data();
    void wholeRuns();
    void layoutFollowsTheTasks();
    void missingPictureKeepsTask1AndTheNextPressScoresTask2();
    void pictureBelowTheCurrentDirectoryFirstThenThePackagesCopy();
    void logThatCannotBeCreatedStopsThePress();
    void exitPressAndCloseWithoutLogHalt_data();
    void exitPressAndCloseWithoutLogHalt();
};

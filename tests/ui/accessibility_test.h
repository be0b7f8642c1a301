#pragma once

#include <QObject>

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsNamed();
    void editsAreLabelledByTheirLabels();
    void counterNameFollowsTheScore();
    void eachTaskStartsOnItsFirstOptionWhichTellsTheTask();
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Qt Test runs these private slots as test cases in declaration order, except that validation_data
// only supplies rows and validation runs once for each, so the two names must stay paired.
class RegistrationTest : public QObject {
    Q_OBJECT
private slots:
    void startsOnTheRegistrationScreenWithTask1Behind();
    void validation_data();
    void validation();
    void successPassesTheTextsAsTypedAndSwitchesScreens();
    void tabVisitsSurnameClassNameOk();
    void enterPressesOkFromEveryFieldAndEscapeDoesNothing();
    void activationResetsOnceAcrossBoxesAndSwitches();
    void closeOnRegistrationWritesAnEmptyIdentityFailLine();
    void failedCloseKeepsTheWindowOpenAndRetries();
    void closeWithAnUnreadableLogReportsOnceAndCloses();
};

// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the window's tests inside the program's own application object.
#include "accessibility_test.h"
#include "registration_test.h"
#include "session_end_test.h"
#include "test_screen_test.h"

#include "platform/window/application.h"

#include <QTest>

int RunHaltScenario(const QString& scenario);
int RunSessionEndScenario(const QString& scenario);

int main(int argc, char* argv[]) {
    FiztestApplication app(argc, argv);
    // RunChildCopy starts this program with one such variable set. The scenarios are looked up
    // before any test runs; otherwise a child would run the whole suite and start children of its
    // own.
    const QString scenario = qEnvironmentVariable("FIZTEST_UI_HALT_SCENARIO");
    if (!scenario.isEmpty())
        return RunHaltScenario(scenario);
    const QString sessionScenario = qEnvironmentVariable("FIZTEST_UI_SESSION_SCENARIO");
    if (!sessionScenario.isEmpty())
        return RunSessionEndScenario(sessionScenario);
    int failed = 0;
    RegistrationTest registration;
    failed += QTest::qExec(&registration, argc, argv);
    TestScreenTest testScreen;
    failed += QTest::qExec(&testScreen, argc, argv);
    AccessibilityTest accessibility;
    failed += QTest::qExec(&accessibility, argc, argv);
    SessionEndTest sessionEnd;
    failed += QTest::qExec(&sessionEnd, argc, argv);
    // qExec returns a count of failures, and all four suites run whatever the earlier ones gave.
    // The sum is reduced to 0 or 1 because an exit status keeps only its low 8 bits, so 256 would
    // read as success.
    return failed == 0 ? 0 : 1;
}

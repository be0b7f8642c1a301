// SPDX-License-Identifier: GPL-3.0-or-later
// The engine driven as the window drives it, without a window: registration,
// seven answered tasks and the result line, or a test abandoned part-way.
#include "tests/engine/log_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using EngineFlow = LogFixture;

// One press of the test screen's OK button, as BitBtn1Click does it.
StepOutcome Press(int option) {
    EnsureResultLog();
    const StepOutcome outcome = AdvanceTest(option);
    if (outcome.Action == StepAction::FinishTest)
        RecordResult(std::to_string(TestState.CorrectCount));
    return outcome;
}

TEST_F(EngineFlow, FinishedTestEndsTheLogWithItsResultLine) {
    WriteLog("earlier\r\n");
    ResetTest();
    SetIdentity("Петров", "Иван", "8Б");
    // Tasks 2 and 6 answered wrongly: five of seven correct.
    const int answers[] = {2, 1, 3, 4, 1, 2, 3};
    for (const int option : answers)
        Press(option);
    EXPECT_EQ(TestState.Step, 8);
    RecordTestFail(); // the window closed after the result: nothing more
    EXPECT_EQ(ReadLog(), "earlier\r\n" + Cp1251("Петров Иван 8Б -- 5") + "\r\n");
}

TEST_F(EngineFlow, AbandonedTestLeavesTestFail) {
    ResetTest();
    SetIdentity("Сидорова", "Анна", "9В");
    Press(2);
    Press(2);
    Press(3); // task 4 is on screen when the window is closed
    RecordTestFail();
    EXPECT_EQ(ReadLog(), Cp1251("Сидорова Анна 9В -- test fail") + "\r\n");
}

TEST_F(EngineFlow, ZeroCorrectAnswersAreRecordedAsZero) {
    ResetTest();
    SetIdentity("А", "Б", "1");
    for (int task = 0; task != 7; ++task)
        Press(0);
    EXPECT_EQ(ReadLog(), Cp1251("А Б 1 -- 0") + "\r\n");
}

} // namespace

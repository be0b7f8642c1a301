// SPDX-License-Identifier: GPL-3.0-or-later
// The state machine of the test: how presses advance Step, score against the task
// that was on screen, and what the screen is told to do.
#include "engine/state.h"
#include "engine/task_script.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <vector>

namespace {

// Each Sequence is a list of presses fed one by one to AdvanceTest, and every press is checked
// against the outcome it returns and the Step it leaves in the global TestState. The remaining
// tests set TestState by hand to reach steps that no sequence starts from, to show what ResetTest
// leaves alone, and to check the task table that the scores rest on. TestState outlives each test,
// so every test puts it back to its defaults before using it.
struct Press {
    int option;
    StepAction action;
    int task;
    // Judges the task shown before the press, while task is the one shown after it: {2, ShowTask,
    // 2, true} scores option 2 for task 1 and brings up task 2.
    bool scored;
};

struct Sequence {
    const char* name;
    bool reset; // ResetTest first, as the window's activation does
    std::vector<Press> presses;
    // Equals the number of rows with scored true, so a row added to a sequence may change it too.
    int finalCount;
};

using enum StepAction;

const Sequence kSequences[] = {
    {"AllCorrect",
     true,
     {{2, ShowTask, 2, true},
      {2, ShowTask, 3, true},
      {3, ShowTask, 4, true},
      {4, ShowTask, 5, true},
      {1, ShowTask, 6, true},
      {1, ShowTask, 7, true},
      {3, FinishTest, 0, true},
      {3, ExitProgram, 0, false}},
     7},
    {"AlwaysOptionTwoScoresTasksOneAndTwo",
     true,
     {{2, ShowTask, 2, true},
      {2, ShowTask, 3, true},
      {2, ShowTask, 4, false},
      {2, ShowTask, 5, false},
      {2, ShowTask, 6, false},
      {2, ShowTask, 7, false},
      {2, FinishTest, 0, false}},
     2},
    {"NothingChecked",
     true,
     {{0, ShowTask, 2, false},
      {0, ShowTask, 3, false},
      {0, ShowTask, 4, false},
      {0, ShowTask, 5, false},
      {0, ShowTask, 6, false},
      {0, ShowTask, 7, false},
      {0, FinishTest, 0, false},
      {0, ExitProgram, 0, false},
      {3, NoAction, 0, false}},
     0},
    {"BeforeActivationFirstPressOnlyReachesStepOne",
     false,
     {{2, NoAction, 0, false}, {2, ShowTask, 2, true}},
     1},
    {"OutOfRangeOptionsNeverScore",
     true,
     {{-1, ShowTask, 2, false}, {5, ShowTask, 3, false}, {INT_MAX, ShowTask, 4, false}},
     0},
};

class AdvanceTestSequence : public ::testing::TestWithParam<Sequence> {
protected:
    // Without this, a sequence with reset false would start at whatever step the previous case
    // reached.
    void SetUp() override { TestState = TTestState{}; }
};

TEST_P(AdvanceTestSequence, EachPressAddsOneStepAndScoresTheTaskOnScreen) {
    const Sequence& seq = GetParam();
    if (seq.reset)
        ResetTest();
    // Read from the state because the start differs: ResetTest leaves Step at 1, while without it
    // the defaults stand. From there each press must add one, even a press whose action is
    // NoAction.
    int step = TestState.Step;
    for (const Press& press : seq.presses) {
        const StepOutcome outcome = AdvanceTest(press.option);
        ++step;
        SCOPED_TRACE(testing::Message() << "step " << step << " option " << press.option);
        EXPECT_EQ(TestState.Step, step);
        EXPECT_EQ(outcome.Action, press.action);
        EXPECT_EQ(outcome.Task, press.task);
        EXPECT_EQ(outcome.Scored, press.scored);
    }
    EXPECT_EQ(TestState.CorrectCount, seq.finalCount);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Sequences, AdvanceTestSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdvanceTest, StepsOutsideTheTestDoNothingAndNeverOverflow) {
    // INT_MAX has to stay last, because the check after the loop looks at the Step that this final
    // start leaves behind; 100, for one, would leave 101.
    for (int start : {-5, -1, 9, 100, INT_MAX}) {
        TestState = TTestState{};
        TestState.Step = start;
        const StepOutcome outcome = AdvanceTest(2);
        EXPECT_EQ(outcome.Action, StepAction::NoAction) << start;
        EXPECT_FALSE(outcome.Scored) << start;
        EXPECT_EQ(TestState.CorrectCount, 0) << start;
    }
    EXPECT_EQ(TestState.Step, INT_MIN); // wrapped, like the 32-bit counter it is
}

TEST(TestStateIdentity, ResetKeepsTheIdentityAndSetIdentityKeepsBlanks) {
    TestState = TTestState{};
    SetIdentity("  Иванов ", " Пётр", "7 ");
    // Values other than those a reset gives, so that the checks below can tell that ResetTest
    // wrote both.
    TestState.Step = 5;
    TestState.CorrectCount = 3;
    ResetTest();
    EXPECT_EQ(TestState.SecondName, "  Иванов ");
    EXPECT_EQ(TestState.Name, " Пётр");
    EXPECT_EQ(TestState.Klass, "7 ");
    EXPECT_EQ(TestState.Step, 1);
    EXPECT_EQ(TestState.CorrectCount, 0);
}

TEST(TaskScript, EveryTaskHasItsCorrectOptionAndPictureDirective) {
    const int correct[] = {2, 2, 3, 4, 1, 1, 3};
    for (int task = 1; task <= static_cast<int>(std::size(correct)); ++task) {
        const TaskEntry& entry = TaskEntryFor(task);
        EXPECT_EQ(entry.CorrectOption, correct[task - 1]) << task;
        // Compares two truths, so it fails both for a LoadPicture without a file and for a file
        // named under another action.
        EXPECT_EQ(entry.Picture == PictureAction::LoadPicture, !entry.PictureFile.empty()) << task;
    }
    EXPECT_EQ(TaskEntryFor(2).Picture, PictureAction::LoadPicture);
    EXPECT_EQ(TaskEntryFor(2).PictureFile, "pic/pic02.jpg");
    EXPECT_EQ(TaskEntryFor(3).Picture, PictureAction::HidePicture);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/state.h"

#include "engine/task_script.h"

#include <utility>

TTestState TestState;

void ResetTest() {
    TestState.Step = 1;
    TestState.CorrectCount = 0;
    TestState.CheckedOptions = {};
}

void SetIdentity(std::string SecondName, std::string Name, std::string Klass) {
    TestState.SecondName = std::move(SecondName);
    TestState.Name = std::move(Name);
    TestState.Klass = std::move(Klass);
    TestState.Registered = std::chrono::system_clock::now();
}

StepOutcome AdvanceTest(std::int32_t CheckedOption) {
    // The counter is a plain 32-bit integer that wraps like the original's: no step
    // value, however large or negative, may overflow into undefined behaviour.
    TestState.Step = static_cast<std::int32_t>(static_cast<std::uint32_t>(TestState.Step) + 1u);
    const std::int32_t step = TestState.Step;

    StepOutcome outcome;
    // Step already counts this press, so the task answered is step - 1, kept at index step - 2:
    // the first press after ResetTest makes Step 2 and scores task 1 in slot 0.
    if (step >= 2 && step <= 8) {
        TestState.CheckedOptions[static_cast<std::size_t>(step - 2)] = CheckedOption;
        // With no option checked the value is 0, which matches no correct option from 1 to 4.
        if (CheckedOption == TaskEntryFor(step - 1).CorrectOption) {
            ++TestState.CorrectCount;
            outcome.Scored = true;
        }
    }
    // Step 8 has scored task 7 above but has no task left to show, so it finishes the test; values
    // outside 2 to 9 keep NoAction.
    if (step >= 2 && step <= 7) {
        outcome.Action = StepAction::ShowTask;
        outcome.Task = step;
    } else if (step == 8) {
        outcome.Action = StepAction::FinishTest;
    } else if (step == 9) {
        outcome.Action = StepAction::ExitProgram;
    }
    return outcome;
}

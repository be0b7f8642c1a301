// SPDX-License-Identifier: GPL-3.0-or-later
// The state of the running test and the three operations that move it along.
//
// TestState is one process-wide record: the student's identity as registered and
// the step counter with the running score. The window calls ResetTest on its first
// activation, SetIdentity once the student has registered, and AdvanceTest on every
// press of the test screen's OK button; what the screen does next is left to it,
// guided by the StepOutcome. The result log reads the identity and Step, and
// the attempt record beside it the moment of registration and the options chosen.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct TTestState {
    std::string SecondName; // UTF-8, exactly as entered
    std::string Name;
    std::string Klass;
    std::int32_t Step = 0;
    std::int32_t CorrectCount = 0;
    // When SetIdentity accepted the registration; none before it.
    std::optional<std::chrono::system_clock::time_point> Registered;
    // The option checked for each of tasks 1 to 7 when it was scored, 0 for none
    // or a task not reached yet.
    std::array<std::int32_t, 7> CheckedOptions{};
};

extern TTestState TestState;

enum class StepAction { NoAction, ShowTask, FinishTest, ExitProgram };

struct StepOutcome {
    StepAction Action = StepAction::NoAction;
    std::int32_t Task = 0; // 2 to 7 for ShowTask, else 0
    bool Scored = false;
};

// Starts the test over: Step 1, no correct answers, no options chosen. The
// identity stays.
void ResetTest();

// Stores the three texts as they are, without any check, and the moment.
void SetIdentity(std::string SecondName, std::string Name, std::string Klass);

// One press of the test screen's OK button; CheckedOption is 1 to 4, or 0 for none.
// Every call adds 1 to Step and scores the task that was on screen before the press.
StepOutcome AdvanceTest(std::int32_t CheckedOption);

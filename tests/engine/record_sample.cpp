// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a log and its attempt record below the drive C: given, through the
// engine as the window drives it, with identities that a spreadsheet would
// split, unquote or evaluate if the record weren't written right: a ";", a
// quote, a comma, a formula, Cyrillic and "Ё". For record_in_calc.sh.
//
//     record_sample DRIVE
#include "engine/log/result_log.h"
#include "engine/state.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_sample DRIVE\n");
        return 2;
    }
    ::setenv("FIZTEST_DRIVE_C", argv[1], 1);
    try {
        // A finished test: tasks 2 and 6 wrong, task 4 left unanswered.
        ResetTest();
        SetIdentity("Д'Арк; \"Жанна\"", "=1+1", "8,Б");
        EnsureResultLog();
        for (const int option : {2, 1, 3, 0, 1, 2, 3})
            if (AdvanceTest(option).Action == StepAction::FinishTest)
                RecordResult(std::to_string(TestState.CorrectCount));
        // A test closed at task 3.
        ResetTest();
        SetIdentity("Ёлкин", "Иван", "9В");
        AdvanceTest(2);
        AdvanceTest(4);
        RecordTestFail();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "record_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}

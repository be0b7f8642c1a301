// SPDX-License-Identifier: GPL-3.0-or-later
// How the class did on each task, for the lesson's review of mistakes: over the
// counted attempts of the students shown that have an attempt record, how many
// answered each task, how many answered it right, and which wrong option was
// chosen most. Plain C++; showing and printing it are left to others.
#pragma once

#include "results/journal.h"

#include <array>
#include <span>

struct TaskFigure {
    int answered = 0; // an option was chosen
    int right = 0;
    int commonWrong = 0; // the wrong option chosen most, 1 to 4 (the lower on a tie), or 0
    int commonWrongCount = 0;

    // The share of right answers among those who answered, 0 to 1.
    double Share() const { return answered == 0 ? 0 : static_cast<double>(right) / answered; }
};

struct TaskFigures {
    std::array<TaskFigure, 7> tasks{};
    int students = 0;   // rows looked at
    int withRecord = 0; // of them, with a record of their counted attempt
};

TaskFigures FiguresOfTasks(std::span<const JournalRow* const> rows);

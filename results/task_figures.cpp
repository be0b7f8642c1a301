// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/task_figures.h"

// Counts the answers in one pass over the rows, then finds each task's most chosen wrong option
// from the table filled on the way. A row without a counted attempt adds nothing, and one without
// details adds only to the students.
TaskFigures FiguresOfTasks(std::span<const JournalRow* const> rows) {
    TaskFigures figures;
    std::array<std::array<int, 5>, 7> wrong{}; // per task, how often each option was chosen wrongly
    for (const JournalRow* row : rows) {
        if (row->counted == nullptr)
            continue;
        ++figures.students;
        const auto& details = row->counted->details;
        if (!details)
            continue;
        ++figures.withRecord;
        for (std::size_t task = 0; task < 7; ++task) {
            // 0 stands for no choice; anything else indexes a row of five in the table, so it must
            // be 1 to 4.
            const int chosen = details->Chosen(task);
            if (chosen == 0)
                continue;
            ++figures.tasks[task].answered;
            if (details->Right(task))
                ++figures.tasks[task].right;
            else
                ++wrong[task][static_cast<std::size_t>(chosen)];
        }
    }
    for (std::size_t task = 0; task < 7; ++task) {
        TaskFigure& figure = figures.tasks[task];
        for (int option = 1; option <= 4; ++option) {
            // The strict comparison keeps the lower option on a tie: counts 2, 5, 5, 1 give option
            // 2. With no wrong answers both fields stay 0.
            if (wrong[task][static_cast<std::size_t>(option)] > figure.commonWrongCount) {
                figure.commonWrong = option;
                figure.commonWrongCount = wrong[task][static_cast<std::size_t>(option)];
            }
        }
    }
    return figures;
}

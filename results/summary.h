// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of how a class did: how many tests, how many finished and not, the
// mean and median of correct answers over the finished ones, and how many finished
// with each count from 0 to 7. Lines without a class, or with another outcome,
// count for nothing. Plain arithmetic; showing it is left to the window.
#pragma once

#include "results/log_entries.h"

#include <array>
#include <span>
#include <string>
#include <vector>

struct ClassSummary {
    std::string klass;
    int tests = 0; // finished + notFinished
    int finished = 0;
    int notFinished = 0;
    double mean = 0; // of the finished; 0 when none finished
    double median = 0;
    std::array<int, 8> byCount{}; // finished tests with 0 … 7 correct answers
};

// One summary over all the entries, named `klass`.
ClassSummary Summarize(const std::string& klass, std::span<const LogEntry* const> entries);

// One summary per class, in byte order of the class.
std::vector<ClassSummary> SummarizeByClass(std::span<const LogEntry* const> entries);

// SPDX-License-Identifier: GPL-3.0-or-later
// One line of the result log taken apart for the teacher's view: the outcome after
// the last " -- ", and the identity before it split on single blanks into surname,
// first name and class. The log's writer joins the fields with single blanks and
// lets them hold blanks themselves, so the split is a best reading: a line it can't
// read, or reads in more than one way, keeps its whole text and says so. Plain
// C++ on UTF-8 text; reading files and decoding their bytes are left to the caller.
#pragma once

#include <cstddef>
#include <string>

enum class Outcome {
    Score,    // a number of correct answers, 0 to 7
    TestFail, // "test fail": the window was closed before the end
    Other,    // no " -- ", or any other text after it (a hand-edited line)
};

enum class LineForm {
    Split,     // exactly three parts: surname, first name, class
    Ambiguous, // more than three parts: the first is the surname, the last the class
    Unsplit,   // no " -- ", or fewer than three parts: no fields
};

struct LogRecord {
    std::string text; // the whole line
    std::string surname;
    std::string name;
    std::string klass;
    LineForm form = LineForm::Unsplit;
    Outcome outcome = Outcome::Other;
    int correct = 0; // for Outcome::Score
};

// The test writes lines of at most a few hundred bytes (each field takes 50
// characters); a longer line is of a damaged log, and one of megabytes would
// cost many times its size split and read as a student. It stays unsplit.
inline constexpr std::size_t LongestSplitLine = 64 * 1024;

LogRecord SplitLogLine(std::string text);

// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed script of the seven tasks: texts, correct options and what each task
// does with the picture. Read-only data; the test screen puts an entry on screen,
// AdvanceTest scores against it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class PictureAction { KeepPicture, LoadPicture, HidePicture };

struct TaskEntry {
    std::string_view Heading;
    std::string_view Question;
    std::array<std::string_view, 4> Options; // options 1 to 4
    std::int32_t CorrectOption;              // 1 to 4
    PictureAction Picture;
    std::string_view PictureFile; // relative to the current directory; only for LoadPicture
    // What that picture shows, in words, for a student who can't see it.
    std::string_view PictureDescription;
};

// The entry of task 1 to 7 in the TaskScript.
const TaskEntry& TaskEntryFor(int task);

// SPDX-License-Identifier: GPL-3.0-or-later
// The task picture on the test screen: loading task 2's picture from its file and
// hiding the picture from task 3 on. Reading and decoding the file are
// platform/graphics'; the control is a QLabel that shows the picture unscaled
// at its top-left corner.
#pragma once

#include <QString>

#include <string>

class QLabel;

// The file the picture path names: the path itself, below the current
// directory, when something is there; else the copy the package installed
// beside the program (programDir/../share/fiztest/<path>), when there is one;
// else the path itself, whose load then reports it missing.
std::string TaskPictureFile(const std::string& path, const QString& programDir);

// Loads the picture file (see TaskPictureFile) into the control, which takes the
// picture's size, keeping its left and top; on failure the control keeps what it
// showed.
void LoadTaskPicture(QLabel& image, const std::string& path);

// Hides the picture for the rest of the run; the picture itself is kept.
void HideTaskPicture(QLabel& image);

// SPDX-License-Identifier: GPL-3.0-or-later
// The task picture on the test screen: loading task 2's picture from its file and
// hiding the picture from task 3 on. Decoding and the control's sizing belong to
// the platform layer.
#pragma once

#include <string>

class TImage;

// Loads the picture file (relative to the current directory) into the control,
// which takes the picture's size; on failure the control keeps what it showed.
void LoadTaskPicture(TImage& image, const std::string& path);

// Hides the picture for the rest of the run; the picture itself is kept.
void HideTaskPicture(TImage& image);

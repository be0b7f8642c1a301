// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/task_pictures.h"

#include "platform/vcl/image.h"

// Thin wrappers that pass loading and hiding straight to the image control.
void LoadTaskPicture(TImage& image, const std::string& path) {
    image.LoadFromFile(path);
}

void HideTaskPicture(TImage& image) {
    image.hide();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The task pictures of the Windows program: task 1's from the program's
// resources, a picture file by name (its format by extension, JPEG decoded by
// WIC, refused with the messages the Linux program gives), and the picture as a
// bitmap for the image control (controls.h), which shows it. When each is
// called is the test screen's (main_form.cpp).
#pragma once

#include <memory>
#include <string>

#include <windows.h>

// A decoded picture: a top-down 32-bit bitmap at the picture's natural size.
class TaskPicture {
public:
    TaskPicture(HBITMAP bitmap, int width, int height);
    TaskPicture(const TaskPicture&) = delete;
    TaskPicture& operator=(const TaskPicture&) = delete;
    ~TaskPicture();
    HBITMAP Bitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    HBITMAP bitmap_;
    int width_;
    int height_;
};

// A top-down 32-bit bitmap of the size, its pixels at *bits; nullptr when the
// system can't make it.
HBITMAP CreateTopDownBitmap(int width, int height, void** bits);

// Task 1's picture, the JPEG stored in the program as the resource "TASK1".
std::unique_ptr<TaskPicture> LoadTask1Picture();

// The picture file at `path` (UTF-8, relative to the current directory).
// Throws EInvalidGraphic for an extension other than "jpg" and "jpeg" (any
// case), EFOpenError naming the full path when it can't be opened or read,
// EJPEG with libjpeg's message number when it isn't JPEG or can't be decoded.
std::unique_ptr<TaskPicture> LoadPictureFile(const std::string& path);

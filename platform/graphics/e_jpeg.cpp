// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/e_jpeg.h"

#include <string>

// Keeps the code only as decimal text inside the message: 53 gives "JPEG error #53".
EJPEG::EJPEG(int messageCode) : Exception("JPEG error #" + std::to_string(messageCode)) {}

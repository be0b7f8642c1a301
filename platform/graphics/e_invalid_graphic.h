// SPDX-License-Identifier: GPL-3.0-or-later
// A picture that no known format takes: an unknown extension, or data the
// bitmap reader refuses. The raiser words the message; a JPEG's own failures are
// EJPEG.
#pragma once

#include "platform/sysutils/exception.h"

// "Unknown picture file extension (.<ext>)", "Bitmap image is not valid"
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/bitmap.h"

#include "platform/graphics/e_invalid_graphic.h"

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes) {
    QImage decoded;
    // Qt's reader keeps its own allocation limit, so a lying header can't make it
    // claim unbounded memory.
    if (!decoded.loadFromData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<int>(bytes.size())),
                              "BMP")) {
        throw EInvalidGraphic("Bitmap image is not valid");
    }
    image_ = std::move(decoded);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/cp1251_validator.h"

#include "platform/sysutils/codepage.h"

// Judges the text by whole code points and stops at the first refusal; empty text skips the loop
// and is Acceptable.
QValidator::State Cp1251Validator::validate(QString& input, int&) const {
    for (const char32_t c : input.toUcs4()) {
        if (c < 0x20 || c == 0x7F || !Cp1251CanHold(c))
            return Invalid;
    }
    return Acceptable;
}

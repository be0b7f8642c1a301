// SPDX-License-Identifier: GPL-3.0-or-later
// The validator of the registration fields: it accepts a text only when every
// character fits Windows-1251, the result log's code page, and none is a control
// character (CR, LF, TAB, NUL...). QLineEdit undoes any edit the validator calls
// invalid, so a refused key is dropped and a paste holding such a character is
// refused whole. Which characters the code page holds is codepage.h's.
#pragma once

#include <QValidator>

class Cp1251Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

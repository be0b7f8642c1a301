// SPDX-License-Identifier: GPL-3.0-or-later
// The registration fields' validator: a text is accepted only when every
// character fits Windows-1251, the log's code page, and none is a control
// character. QLineEdit undoes a refused edit, so a paste is refused whole.
#pragma once

#include <QValidator>

class Cp1251Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

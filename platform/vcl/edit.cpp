// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vcl/edit.h"

#include "platform/sysutils/codepage.h"
#include "platform/vcl/qt_start.h"

#include <QValidator>

namespace {

constexpr int kHeight = 20;

// Accepts a text only when every character fits the log's code page and none is
// a control character. QLineEdit undoes any edit the validator calls invalid, so
// a refused key or paste leaves the text as it was.
class Cp1251TextValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        for (const char32_t c : input.toUcs4()) {
            if (c < 0x20 || c == 0x7F || !Cp1251CanHold(c)) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

} // namespace

TEdit::TEdit(QWidget* parent) : TControl<QLineEdit>(parent) {
    setFrame(false);
    setBackgroundRole(QPalette::Base);
    setFixedHeight(kHeight);
    setValidator(new Cp1251TextValidator(this));
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    EnsureQtTranslation();
    TControl<QLineEdit>::contextMenuEvent(event);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/mark_scale_dialog.h"

#include "ui_MarkScaleDialog.h"

#include <QPushButton>

MarkScaleDialog::MarkScaleDialog(const MarkScale& scale, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::MarkScaleDialog>()) {
    ui_->setupUi(this);
    // Filled before the spin boxes are connected, so that KeepInOrder doesn't run on a scale only
    // partly set.
    Show(scale);
    for (QSpinBox* spin : {ui_->fiveSpin, ui_->fourSpin, ui_->threeSpin})
        connect(spin, &QSpinBox::valueChanged, this, &MarkScaleDialog::KeepInOrder);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui_->buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { Show(MarkScale()); });
}

// Defined here, where Ui::MarkScaleDialog is a complete type, as the unique_ptr needs it to delete
// the form.
MarkScaleDialog::~MarkScaleDialog() = default;

MarkScale MarkScaleDialog::Scale() const {
    return {ui_->fiveSpin->value(), ui_->fourSpin->value(), ui_->threeSpin->value()};
}

void MarkScaleDialog::Show(const MarkScale& scale) {
    // After the constructor each change here runs KeepInOrder, yet a valid scale still comes out
    // whole: from 2,1,0 to 6,5,4 the steps give 6,1,0, then 6,5,0, then 6,5,4.
    ui_->fiveSpin->setValue(scale.five);
    ui_->fourSpin->setValue(scale.four);
    ui_->threeSpin->setValue(scale.three);
}

// The one just changed wins: the others move so that three <= four <= five.
void MarkScaleDialog::KeepInOrder() {
    const QObject* changed = sender();
    QSpinBox* five = ui_->fiveSpin;
    QSpinBox* four = ui_->fourSpin;
    QSpinBox* three = ui_->threeSpin;
    // Without the blockers each box moved here would call this method again as the one just
    // changed.
    const QSignalBlocker b5(five), b4(four), b3(three);
    if (changed == five) {
        four->setValue(std::min(four->value(), five->value()));
        // Compared with the four already lowered: 6,5,4 with five set to 3 becomes 3,3,4 and then
        // 3,3,3.
        three->setValue(std::min(three->value(), four->value()));
    } else if (changed == four) {
        five->setValue(std::max(five->value(), four->value()));
        three->setValue(std::min(three->value(), four->value()));
    } else {
        four->setValue(std::max(four->value(), three->value()));
        five->setValue(std::max(five->value(), four->value()));
    }
}

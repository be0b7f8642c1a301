// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog in which the teacher sets the mark scale. The spin boxes keep the
// scale valid as they change (a 5 never needs fewer answers than a 4); keeping
// the chosen scale is left to the window.
#pragma once

#include "results/mark_scale.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class MarkScaleDialog;
}

class MarkScaleDialog : public QDialog {
    Q_OBJECT

public:
    explicit MarkScaleDialog(const MarkScale& scale, QWidget* parent = nullptr);
    ~MarkScaleDialog() override;

    MarkScale Scale() const;

private:
    void Show(const MarkScale& scale);
    void KeepInOrder();

    std::unique_ptr<Ui::MarkScaleDialog> ui_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// How many students got 0 … 7 answers right, as eight bars drawn with QPainter:
// a fixed, small chart needs no charting library. The same figures are kept as
// the widget's accessible description, its text equivalent for screen readers.
#pragma once

#include <QWidget>

#include <array>

class BarChart : public QWidget {
    Q_OBJECT

public:
    explicit BarChart(QWidget* parent = nullptr);

    void SetCounts(const std::array<int, 8>& counts, const QString& caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<int, 8> counts_{};
    QString caption_;
};

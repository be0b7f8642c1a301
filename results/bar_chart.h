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
    const std::array<int, 8>& Counts() const { return counts_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<int, 8> counts_{};
    QString caption_;
};

// The chart's figures in words: "0 правильных — 1; 1 правильных — 0; …".
QString DescribeCounts(const std::array<int, 8>& counts);

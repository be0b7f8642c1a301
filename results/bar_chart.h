// SPDX-License-Identifier: GPL-3.0-or-later
// A few bars drawn with QPainter, each with its figure above and its label
// below: how many students got 0 … 7 answers right, or each mark. A fixed, small
// chart needs no charting library. The same figures are kept as the widget's
// accessible description, its text equivalent for screen readers.
#pragma once

#include <QWidget>

#include <array>
#include <vector>

class BarChart : public QWidget {
    Q_OBJECT

public:
    struct Bar {
        QString label;  // under the bar: "5"
        QString spoken; // in the description: "5 правильных"
        int count = 0;
        QString figure; // above the bar and in the description; the count when empty
    };

    explicit BarChart(QWidget* parent = nullptr);

    void SetBars(std::vector<Bar> bars, const QString& caption, const QString& axis);
    // The chart of correct answers, 0 to 7.
    void SetCounts(const std::array<int, 8>& counts, const QString& caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Bar> bars_;
    QString caption_;
    QString axis_;
};

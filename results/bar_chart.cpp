// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/bar_chart.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QString FigureOf(const BarChart::Bar& bar) {
    return bar.figure.isEmpty() ? QString::number(bar.count) : bar.figure;
}

// WCAG's relative luminance of a colour, 0 for black to 1 for white.
double Luminance(const QColor& colour) {
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The bars in the style's highlight colour, unless that stands out too little
// from the chart's background (a dark highlight on a high-contrast style's
// black): then in the colour of its text.
QColor BarColour(const QPalette& palette) {
    const QColor highlight = palette.color(QPalette::Highlight);
    return Contrast(highlight, palette.color(QPalette::Window)) >= 3.0
               ? highlight
               : palette.color(QPalette::WindowText);
}

} // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Диаграмма правильных ответов"));
    SetCounts({}, QString());
}

void BarChart::SetBars(std::vector<Bar> bars, const QString& caption, const QString& axis) {
    bars_ = std::move(bars);
    caption_ = caption;
    axis_ = axis;
    // The figures in words: "0 правильных — 1; 1 правильных — 0; …".
    QStringList parts;
    for (const Bar& bar : bars_)
        parts << QStringLiteral("%1 — %2").arg(bar.spoken, FigureOf(bar));
    const QString description = caption_ + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    setAccessibleDescription(description);
    setToolTip(description);
    update();
}

void BarChart::SetCounts(const std::array<int, 8>& counts, const QString& caption) {
    std::vector<Bar> bars;
    for (std::size_t correct = 0; correct < counts.size(); ++correct)
        bars.push_back({QString::number(correct),
                        QStringLiteral("%1 правильных").arg(correct),
                        counts[correct],
                        {}});
    SetBars(std::move(bars), caption, QStringLiteral("правильных ответов"));
}

QSize BarChart::sizeHint() const {
    return {360, 220};
}

QSize BarChart::minimumSizeHint() const {
    // The caption, the counts and the labels below, and bars that still tell
    // their heights apart: the panel it stands in leaves the table the rest.
    return {240, 4 * fontMetrics().height() + 40};
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const QRect area = rect().adjusted(8, line + 8, -8, -(2 * line + 8));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), line + 4), Qt::AlignCenter, caption_);
    painter.drawText(QRect(0, height() - line - 4, width(), line), Qt::AlignCenter, axis_);
    if (bars_.empty())
        return;

    int highest = 1;
    for (const Bar& bar : bars_)
        highest = std::max(highest, bar.count);
    const int slot = area.width() / static_cast<int>(bars_.size());
    const int barHeight = area.height() - line;
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        const int x = area.left() + static_cast<int>(i) * slot;
        const int h = barHeight * bars_[i].count / highest;
        const QRect bar(x + slot / 6, area.bottom() - h, slot - slot / 3, h);
        painter.fillRect(bar, BarColour(palette()));
        painter.drawText(QRect(x, bar.top() - line, slot, line), Qt::AlignCenter,
                         FigureOf(bars_[i]));
        painter.drawText(QRect(x, area.bottom() + 2, slot, line), Qt::AlignCenter, bars_[i].label);
    }
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    // The chart takes the focus so that a screen reader reads its figures; a
    // keyboard user sees where the focus is.
    if (hasFocus()) {
        painter.setPen(QPen(BarColour(palette()), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/bar_chart.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The chart's figures in words: "0 правильных — 1; 1 правильных — 0; …".
QString DescribeCounts(const std::array<int, 8>& counts) {
    QStringList parts;
    for (std::size_t correct = 0; correct < counts.size(); ++correct)
        parts << QStringLiteral("%1 правильных — %2").arg(correct).arg(counts[correct]);
    return parts.join(QStringLiteral("; "));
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

void BarChart::SetCounts(const std::array<int, 8>& counts, const QString& caption) {
    counts_ = counts;
    caption_ = caption;
    const QString description = caption_ + QStringLiteral(": ") + DescribeCounts(counts_);
    setAccessibleDescription(description);
    setToolTip(description);
    update();
}

QSize BarChart::sizeHint() const {
    return {360, 220};
}

QSize BarChart::minimumSizeHint() const {
    return {240, 160};
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const QRect area = rect().adjusted(8, line + 8, -8, -(2 * line + 8));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), line + 4), Qt::AlignCenter, caption_);
    painter.drawText(QRect(0, height() - line - 4, width(), line), Qt::AlignCenter,
                     QStringLiteral("правильных ответов"));

    const int highest = std::max(1, *std::max_element(counts_.begin(), counts_.end()));
    const int slot = area.width() / static_cast<int>(counts_.size());
    const int barHeight = area.height() - line;
    for (std::size_t correct = 0; correct < counts_.size(); ++correct) {
        const int x = area.left() + static_cast<int>(correct) * slot;
        const int h = barHeight * counts_[correct] / highest;
        const QRect bar(x + slot / 6, area.bottom() - h, slot - slot / 3, h);
        painter.fillRect(bar, BarColour(palette()));
        painter.drawText(QRect(x, bar.top() - line, slot, line), Qt::AlignCenter,
                         QString::number(counts_[correct]));
        painter.drawText(QRect(x, area.bottom() + 2, slot, line), Qt::AlignCenter,
                         QString::number(correct));
    }
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    // The chart takes the focus so that a screen reader reads its figures; a
    // keyboard user sees where the focus is.
    if (hasFocus()) {
        painter.setPen(QPen(BarColour(palette()), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

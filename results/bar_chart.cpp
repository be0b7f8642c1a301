// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/bar_chart.h"

#include <QPainter>

#include <algorithm>

namespace {

// The chart's figures in words: "0 правильных — 1; 1 правильных — 0; …".
QString DescribeCounts(const std::array<int, 8>& counts) {
    QStringList parts;
    for (std::size_t correct = 0; correct < counts.size(); ++correct)
        parts << QStringLiteral("%1 правильных — %2").arg(correct).arg(counts[correct]);
    return parts.join(QStringLiteral("; "));
}

} // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Диаграмма правильных ответов"));
    SetCounts({}, QString());
}

// Replaces the figures and the caption together, so that the bars, the tooltip and the accessible
// description agree. The bars change only at the next paint event, which update() schedules.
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
    // Leaves room for the caption above and for the bar numbers and the axis title below: with a
    // line of 16 pixels, a 360 by 220 widget keeps an area of 344 by 156.
    const QRect area = rect().adjusted(8, line + 8, -8, -(2 * line + 8));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, width(), line + 4), Qt::AlignCenter, caption_);
    painter.drawText(QRect(0, height() - line - 4, width(), line), Qt::AlignCenter,
                     QStringLiteral("правильных ответов"));

    // At least 1, so that a chart of zeros doesn't divide by zero below.
    const int highest = std::max(1, *std::max_element(counts_.begin(), counts_.end()));
    const int slot = area.width() / static_cast<int>(counts_.size());
    // One line stays free above the tallest bar for its count.
    const int barHeight = area.height() - line;
    for (std::size_t correct = 0; correct < counts_.size(); ++correct) {
        const int x = area.left() + static_cast<int>(correct) * slot;
        // Multiplying first matters in whole numbers: 3 of a highest 4 at 140 pixels gives 105,
        // while 3 / 4 first would give 0.
        const int h = barHeight * counts_[correct] / highest;
        // A slot of 43 pixels gives a bar 29 wide with 7 free on each side. The bar ends one pixel
        // above area.bottom(), where the axis is drawn.
        const QRect bar(x + slot / 6, area.bottom() - h, slot - slot / 3, h);
        painter.fillRect(bar, palette().color(QPalette::Highlight));
        painter.drawText(QRect(x, bar.top() - line, slot, line), Qt::AlignCenter,
                         QString::number(counts_[correct]));
        painter.drawText(QRect(x, area.bottom() + 2, slot, line), Qt::AlignCenter,
                         QString::number(correct));
    }
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    // The chart takes the focus so that a screen reader reads its figures; a
    // keyboard user sees where the focus is.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // An outline reaches one pixel past its rectangle's width and height, so the full rect()
        // would lose its right and bottom edges.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

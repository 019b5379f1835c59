/*
 * Paints stacked bars on one shared scale, with a wrapping legend above them and their labels
 * below. The setters replace the stored data and ask for a new layout and a repaint; the painting
 * then works out every position afresh from that data, the widget's size and its font. The
 * legend's placement is computed in one place, which both its height and its drawing use, so the
 * bars start below the last legend line whatever the width.
 */
#include "reports/bar_chart.h"

#include "core/palette.h"
#include "ui/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int BAR_AREA_MINIMUM = 70;
constexpr int SWATCH = 10;     // the side of a legend item's colour square
constexpr int SWATCH_GAP = 5;  // between the square and its name
constexpr int LEGEND_GAP = 16; // between two items on a line
constexpr int LEGEND_SIDE = 4; // the chart's own margin left and right
} // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    setFont(ui_font(8));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void BarChart::set_bars(std::vector<Bar> bars) {
    bars_ = std::move(bars);
    updateGeometry();
    update();
}

// The size hints reserve a line for a legend that has items, so the layout has to ask for them
// again.
void BarChart::set_legend(std::vector<LegendItem> items) {
    legend_ = std::move(items);
    updateGeometry();
    update();
}

// Walks the items from left to right, x counted from the left margin. At width 200 the room is
// 192: items with names 60 wide take 75 each, so they start at 0 and 91, and the third, at 182,
// would end at 257 and moves to the next line.
std::vector<BarChart::LegendPlace> BarChart::legend_places(int width) const {
    const QFontMetrics metrics(font());
    const int room = std::max(1, width - 2 * LEGEND_SIDE);
    std::vector<LegendPlace> places;
    int x = 0, line = 0;
    for (const LegendItem& item : legend_) {
        // A name wider than the whole line is cut short; any other item that does not fit starts a new line.
        const int text_width = std::min(metrics.horizontalAdvance(item.name), room - SWATCH - SWATCH_GAP);
        const int item_width = SWATCH + SWATCH_GAP + text_width;
        // The test on x keeps an item that already starts a line where it is; without it, a name
        // as wide as the room would leave an empty line above itself.
        if (x > 0 && x + item_width > room) {
            x = 0;
            ++line;
        }
        // On a very narrow chart the width left for the name falls below zero, so it is raised to
        // zero here.
        places.push_back({LEGEND_SIDE + x, line, std::max(0, text_width)});
        x += item_width + LEGEND_GAP;
    }
    return places;
}

int BarChart::legend_height(int width) const {
    // Reading the last place below needs at least one item.
    if (legend_.empty())
        return 0;
    const int lines = legend_places(width).back().line + 1;
    return lines * QFontMetrics(font()).height() + 8;
}

// Counts a single legend line, since the real number depends on a width not known yet. With a font
// line of 15 pixels this gives 112, or 135 with a legend.
QSize BarChart::minimumSizeHint() const {
    const int line = QFontMetrics(font()).height();
    return {200, BAR_AREA_MINIMUM + 2 * line + 12 + (legend_.empty() ? 0 : line + 8)};
}

QSize BarChart::sizeHint() const {
    const int line = QFontMetrics(font()).height();
    return {480, 150 + 2 * line + 12 + (legend_.empty() ? 0 : line + 8)};
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Palette& p = ::palette();
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    const int legend = legend_height(width());
    if (!legend_.empty()) {
        const std::vector<LegendPlace> places = legend_places(width());
        painter.setFont(font());
        for (std::size_t i = 0; i < legend_.size(); ++i) {
            const LegendPlace& place = places[i];
            const int top = place.line * line;
            const QRect swatch(place.x, top + (line - SWATCH) / 2, SWATCH, SWATCH);
            painter.fillRect(swatch, legend_[i].color);
            // Outlined, so that a light colour still shows on the panel.
            painter.setPen(legend_[i].color.darker(125));
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
            painter.setPen(QColor(p.MUTED));
            // The two spare pixels are also in the width used for cutting, so a name that just
            // fits is not shortened.
            const QRect text(place.x + SWATCH + SWATCH_GAP, top, place.text_width + 2, line);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(legend_[i].name, Qt::ElideRight, text.width()));
        }
    }
    // The space kept above the area holds the value text of the tallest bar, the space below it
    // the labels.
    const QRect area = rect().adjusted(4, legend + line + 6, -4, -(line + 6));
    painter.setPen(QColor(p.LINE));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    // The base line is drawn even without bars. Returning here also keeps the division by the
    // number of bars below from dividing by zero.
    if (bars_.empty() || area.height() <= 0)
        return;

    qint64 highest = 0;
    for (const Bar& bar : bars_) {
        qint64 sum = 0;
        for (const Part& part : bar.parts)
            sum += std::max<qint64>(0, part.value);
        highest = std::max(highest, sum);
    }
    const int count = static_cast<int>(bars_.size());
    const double slot = static_cast<double>(area.width()) / count;
    // A bar takes 56% of its slot: seven bars over 472 pixels have slots of 67.4 and are 37 wide.
    const int width = std::max(4, static_cast<int>(slot * 0.56));
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < count; ++i) {
        const Bar& bar = bars_[static_cast<std::size_t>(i)];
        const int centre = area.left() + static_cast<int>(slot * i + slot / 2);
        int top = area.bottom();
        for (const Part& part : bar.parts) {
            if (part.value <= 0 || highest <= 0)
                continue;
            // With 480 as the highest sum and an area 150 high, a part of 120 gets 37 pixels. A
            // part too small for one pixel still gets one, so that it shows.
            const int height = std::max(1, static_cast<int>(static_cast<double>(part.value) * area.height() / highest));
            // `top` is the lowest free pixel row, hence the + 1: the part ends on it and the next
            // part starts right above.
            painter.fillRect(QRect(centre - width / 2, top - height + 1, width, height), part.color);
            top -= height;
        }
        painter.setFont(bar.marked ? bold : font());
        painter.setPen(QColor(bar.marked ? p.INK : p.MUTED));
        const QRect label(centre - static_cast<int>(slot / 2), area.bottom() + 4, static_cast<int>(slot), line);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(bar.label, Qt::ElideRight, label.width()));
        if (!bar.value_text.isEmpty()) {
            painter.setPen(QColor(p.INK));
            // After the parts, `top` lies just above the stack, so the text rests on the bar, or
            // on the base line when nothing was stacked.
            const QRect value(centre - static_cast<int>(slot / 2), top - line - 2, static_cast<int>(slot), line);
            painter.drawText(value, Qt::AlignHCenter | Qt::AlignBottom,
                             metrics.elidedText(bar.value_text, Qt::ElideRight, value.width()));
        }
    }
}

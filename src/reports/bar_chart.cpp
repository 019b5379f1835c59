#include "reports/bar_chart.h"

#include "core/palette.h"
#include "ui/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int BAR_AREA_MINIMUM = 70;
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

QSize BarChart::minimumSizeHint() const {
    const int line = QFontMetrics(font()).height();
    return {200, BAR_AREA_MINIMUM + 2 * line + 12};
}

QSize BarChart::sizeHint() const {
    const int line = QFontMetrics(font()).height();
    return {480, 150 + 2 * line + 12};
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Palette& p = ::palette();
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    const QRect area = rect().adjusted(4, line + 6, -4, -(line + 6));
    painter.setPen(QColor(p.LINE));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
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
            const int height = std::max(1, static_cast<int>(static_cast<double>(part.value) * area.height() / highest));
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
            const QRect value(centre - static_cast<int>(slot / 2), top - line - 2, static_cast<int>(slot), line);
            painter.drawText(value, Qt::AlignHCenter | Qt::AlignBottom,
                             metrics.elidedText(bar.value_text, Qt::ElideRight, value.width()));
        }
    }
}

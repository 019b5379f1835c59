#include "ui/table_columns.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <numeric>

namespace {

// The room a cell's text has less than its column: the item view's text margin on both sides.
int cell_text_margin(const QWidget* widget) {
    return 2 * (widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
}

// Refits the columns of its table whenever the table's visible area changes size (the window is resized,
// a vertical scroll bar comes or goes) or the heading font changes.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QTableView* table, std::vector<ColumnSpec> columns, int minimum)
        : QObject(table), table_(table), columns_(std::move(columns)), minimum_(minimum) {
        table->viewport()->installEventFilter(this);
        table->horizontalHeader()->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((watched == table_->viewport() && type == QEvent::Resize) ||
            (watched == table_->horizontalHeader() && (type == QEvent::FontChange || type == QEvent::Polish)))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        QHeaderView* header = table_->horizontalHeader();
        const QFontMetrics cell_metrics(table_->font());
        std::vector<int> needed;
        for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
            const ColumnSpec& column_spec = columns_[static_cast<std::size_t>(column)];
            int floor = 0;
            if (!column_spec.shrinks) {
                // Section size from the heading's text, with the heading's padding and font.
                floor = header->sectionSizeHint(column);
                if (!column_spec.sample.isEmpty())
                    floor = std::max(floor,
                                     cell_metrics.horizontalAdvance(column_spec.sample) + cell_text_margin(table_) + 4);
            }
            needed.push_back(floor);
        }
        const std::vector<int> widths = column_widths(columns_, needed, minimum_, table_->viewport()->width());
        for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
            if (header->sectionSize(column) != widths[static_cast<std::size_t>(column)])
                header->resizeSection(column, widths[static_cast<std::size_t>(column)]);
        }
    }

    QTableView* table_;
    std::vector<ColumnSpec> columns_;
    int minimum_;
};

} // namespace

std::vector<int> column_widths(const std::vector<ColumnSpec>& columns, const std::vector<int>& needed, int minimum,
                               int available) {
    std::vector<int> widths;
    for (std::size_t i = 0; i < columns.size(); ++i)
        widths.push_back(std::max({columns[i].width, minimum, i < needed.size() ? needed[i] : 0}));
    const int total = std::accumulate(widths.begin(), widths.end(), 0);

    if (total > available) {
        // First the shrinking columns give up width, each in proportion to its room above the minimum;
        // when that is not enough, the others give up what they have beyond the width their text needs.
        int excess = total - available;
        for (const bool first_pass : {true, false}) {
            std::vector<int> floors(widths.size());
            int room = 0;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const bool gives = columns[i].shrinks == first_pass;
                floors[i] =
                    gives ? (first_pass ? minimum : std::max(minimum, i < needed.size() ? needed[i] : 0)) : widths[i];
                room += widths[i] - floors[i];
            }
            const int taking = std::min(excess, room);
            if (taking <= 0)
                continue;
            int taken = 0;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const int share = static_cast<int>(static_cast<qint64>(taking) * (widths[i] - floors[i]) / room);
                widths[i] -= share;
                taken += share;
            }
            // Rounding leaves a few pixels: take them from the columns that still have room.
            for (std::size_t i = 0; taken < taking && i < columns.size(); ++i) {
                const int more = std::min(taking - taken, widths[i] - floors[i]);
                widths[i] -= more;
                taken += more;
            }
            excess -= taken;
        }
    } else if (total < available) {
        std::vector<std::size_t> growing;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].grows)
                growing.push_back(i);
        }
        if (!growing.empty()) {
            const int extra = available - total;
            const int each = extra / static_cast<int>(growing.size());
            for (std::size_t g = 0; g < growing.size(); ++g)
                widths[growing[g]] += g + 1 == growing.size() ? extra - each * static_cast<int>(g) : each;
        }
    }
    return widths;
}

void fit_columns_to_width(QTableView* table, std::vector<ColumnSpec> columns, int minimum) {
    QHeaderView* header = table->horizontalHeader();
    header->setMinimumSectionSize(minimum);
    header->setStretchLastSection(false);
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        if (header->sectionResizeMode(column) == QHeaderView::Stretch)
            header->setSectionResizeMode(column, QHeaderView::Interactive);
    }
    new ColumnFitter(table, std::move(columns), minimum);
}

bool CutTextTipDelegate::text_is_cut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (cell.text.isEmpty())
        return false;
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    const int margin = widget ? cell_text_margin(widget) : 4;
    return QFontMetrics(cell.font).horizontalAdvance(cell.text) > text_rect.width() - margin;
}

bool CutTextTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (index.isValid() && text_is_cut(option, index)) {
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                           view->visualRect(index));
    } else {
        // A cell that shows its whole text needs no tooltip repeating it.
        QToolTip::hideText();
    }
    return true;
}

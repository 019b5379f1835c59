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
        const int margin = cell_text_margin(table_) + 4;
        std::vector<ColumnNeed> needs;
        for (int column = 0; column < static_cast<int>(columns_.size()); ++column) {
            const ColumnSpec& column_spec = columns_[static_cast<std::size_t>(column)];
            ColumnNeed need;
            if (!column_spec.shrinks) {
                // Section size from the heading's text, with the heading's padding and font.
                const int heading = header->sectionSizeHint(column);
                const auto text_width = [&](const QString& text) {
                    return text.isEmpty() ? 0 : cell_metrics.horizontalAdvance(text) + margin;
                };
                need.full = std::max(heading, text_width(column_spec.sample));
                need.least = column_spec.short_sample.isEmpty()
                                 ? need.full
                                 : std::max(heading, text_width(column_spec.short_sample));
            }
            needs.push_back(need);
        }
        const std::vector<int> widths = column_widths(columns_, needs, minimum_, table_->viewport()->width());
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

std::vector<int> column_widths(const std::vector<ColumnSpec>& columns, const std::vector<ColumnNeed>& needs,
                               int minimum, int available) {
    const auto need_of = [&](std::size_t i) { return i < needs.size() ? needs[i] : ColumnNeed{}; };
    std::vector<int> widths;
    for (std::size_t i = 0; i < columns.size(); ++i)
        widths.push_back(std::max({columns[i].width, minimum, need_of(i).full}));
    const int total = std::accumulate(widths.begin(), widths.end(), 0);

    if (total > available) {
        // First the columns of short texts (dates, figures, yes/no) give up what they have beyond the least
        // their texts need; then the text columns, each in proportion to its room above the minimum.
        int excess = total - available;
        for (const bool text_columns : {false, true}) {
            std::vector<int> floors(widths.size());
            int room = 0;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const bool gives = columns[i].shrinks == text_columns;
                floors[i] = gives ? std::max(minimum, text_columns ? 0 : need_of(i).least) : widths[i];
                floors[i] = std::min(floors[i], widths[i]);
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
        // A column tied to another is never the narrower of the two: they share their width evenly.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int other = columns[i].not_narrower_than;
            if (other < 0 || other >= static_cast<int>(columns.size()))
                continue;
            int& mine = widths[i];
            int& theirs = widths[static_cast<std::size_t>(other)];
            if (mine < theirs) {
                const int both = mine + theirs;
                mine = both - both / 2;
                theirs = both / 2;
            }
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

namespace {

// True when the text set in `cell` fits the room its style gives it.
bool text_fits(const QStyleOptionViewItem& cell) {
    if (cell.text.isEmpty())
        return true;
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    const int margin = widget ? cell_text_margin(widget) : 4;
    return QFontMetrics(cell.font).horizontalAdvance(cell.text) <= text_rect.width() - margin;
}

} // namespace

bool CutTextTipDelegate::text_is_cut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    QStyledItemDelegate::initStyleOption(&cell, index);
    return !text_fits(cell);
}

void CutTextTipDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant short_text = index.data(SHORT_TEXT_ROLE);
    if (short_text.isValid() && !text_fits(*option))
        option->text = short_text.toString();
}

bool CutTextTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (!index.isValid() || !text_is_cut(option, index)) {
        // A cell that shows its whole text needs no tooltip repeating it; the model's own tooltip (who sent
        // an entry, what an import was) still shows.
        if (!QStyledItemDelegate::helpEvent(event, view, option, index))
            QToolTip::hideText();
        // Taken here: else the tooltip of the table itself would show over a cell.
        event->accept();
        return true;
    }
    QString tip = index.data(Qt::DisplayRole).toString();
    const QString own_tip = index.data(Qt::ToolTipRole).toString();
    if (!own_tip.isEmpty())
        tip += QLatin1Char('\n') + own_tip;
    QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
    return true;
}

#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <vector>

class QTableView;

// How one column of a table takes its share of the width.
struct ColumnSpec {
    int width;      // the width it has when the table has room for every column
    bool grows;     // takes a share of the width beyond the sum of the widths
    bool shrinks;   // gives up width first (down to the minimum) when the sum does not fit
    QString sample; // the widest text a column that does not shrink must show whole ("Concept #000000")
};

// Keeps the columns of `table` within its visible width, now and whenever that width changes: the
// columns that do not shrink keep their width, widened where their heading or sample text needs more;
// the growing ones share any width left over; when the widths add up to more than there is, the
// shrinking columns give up width in proportion to what they have above `minimum`, and after them the
// others give up what they have beyond what their heading and sample text need. Only when even that
// does not fit does the table scroll sideways.
void fit_columns_to_width(QTableView* table, std::vector<ColumnSpec> columns, int minimum);

// The widths fit_columns_to_width gives for a visible width of `available` pixels, given the widths the
// columns need at least (`needed`, one per column; 0 where no text sets a floor).
std::vector<int> column_widths(const std::vector<ColumnSpec>& columns, const std::vector<int>& needed, int minimum,
                               int available);

// Draws cells as usual and, when a cell's text is cut off, shows the whole text as its tooltip.
class CutTextTipDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // True when the cell's text does not fit its width and is drawn with an ellipsis.
    bool text_is_cut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

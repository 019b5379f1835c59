#pragma once

#include "core/item_roles.h"

#include <QString>
#include <QStyledItemDelegate>
#include <vector>

class QTableView;

// How one column of a table takes its share of the width.
struct ColumnSpec {
    int width;      // the width it has when the table has room for every column
    bool grows;     // takes a share of the width beyond the sum of the widths
    bool shrinks;   // a text column: gives up width (down to the minimum) once the others are at their least
    QString sample; // the widest text a column that does not shrink shows whole when there is room
    // The least such a column shows when room is short ("#000000" for "Concept #000000"); empty: the sample.
    // The cells then show their short text (SHORT_TEXT_ROLE), with the whole text as tooltip.
    QString short_sample = {};
    int not_narrower_than = -1; // a column this one never gets narrower than (the description and the client)
};

// What a column's text needs: `full` to show its sample and heading whole, `least` to show its short
// sample and heading. Both are 0 for a text column.
struct ColumnNeed {
    int full = 0;
    int least = 0;
};

// Keeps the columns of `table` within its visible width, now and whenever that width changes: the
// columns that do not shrink keep their width, widened where their heading or sample text needs more;
// the growing ones share any width left over. When the widths add up to more than there is, the columns
// that do not shrink first give up what they have beyond what their heading and short sample need, so
// that the text columns keep their share; only then do the text columns give up width, in proportion to
// what they have above `minimum`, a column never narrower than the one it is tied to. Only when even that
// does not fit does the table scroll sideways.
void fit_columns_to_width(QTableView* table, std::vector<ColumnSpec> columns, int minimum);

// The widths fit_columns_to_width gives for a visible width of `available` pixels, given what each
// column's texts need (one per column).
std::vector<int> column_widths(const std::vector<ColumnSpec>& columns, const std::vector<ColumnNeed>& needs,
                               int minimum, int available);

// Draws cells as usual and, when a cell's text is cut off, shows the whole text as its tooltip. A cell
// whose text does not fit and that has a short text (SHORT_TEXT_ROLE) shows the short text instead.
class CutTextTipDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // True when the cell's whole text does not fit its width (it is drawn with an ellipsis or shortened).
    bool text_is_cut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

/*
 * Serves finished cell texts to a table view, and sets up that view with a delegate that shows
 * notes. A note is kept by its row and column; the same entry turns the cell red and becomes its
 * tooltip, which the delegate recognises because it differs from the cell's text. Rows have to be
 * set before their notes, since new rows clear the notes and a note outside the current rows is
 * ignored.
 */
#include "reports/report_table_model.h"

#include "core/palette.h"
#include "ui/table_columns.h"
#include "ui/theme.h"

#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>

namespace {

// The common cells, where a cell with a note shows the note as its tooltip.
class NoteTipDelegate : public CutTextTipDelegate {
public:
    using CutTextTipDelegate::CutTextTipDelegate;

    // A cell without a note gives the same text for both roles and goes on to the base class,
    // which handles cut-off text. A note is shown whether or not its cell is cut off.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event && view && event->type() == QEvent::ToolTip && index.isValid()) {
            const QString tip = index.data(Qt::ToolTipRole).toString();
            if (tip != index.data(Qt::DisplayRole).toString()) {
                QToolTip::showText(event->globalPos(), tip, view->viewport(), view->visualRect(index));
                return true;
            }
        }
        return CutTextTipDelegate::helpEvent(event, view, option, index);
    }

    // The figures stand right-aligned side by side: each column after the first keeps room on its left, so
    // that two columns of figures never touch.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Columns that size to their contents take their width from this hint, so the gap widens
        // the column itself.
        QSize size = CutTextTipDelegate::sizeHint(option, index);
        if (index.column() > 0)
            size.rwidth() += FIGURE_GAP;
        return size;
    }
    static constexpr int FIGURE_GAP = 12;
};

} // namespace

ReportTableModel::ReportTableModel(QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), headings_(std::move(headings)) {}

// Runs as a model reset, so attached views drop their selection and the indexes they held.
void ReportTableModel::set_rows(std::vector<Row> rows, bool last_is_total) {
    beginResetModel();
    rows_ = std::move(rows);
    // Notes are tied to positions, not to rows: kept, they would end up on whatever row now stands
    // there.
    notes_.clear();
    last_is_total_ = last_is_total;
    endResetModel();
}

void ReportTableModel::set_note(int row, int column, const QString& note) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    // A second note on the same cell replaces the first.
    notes_[{row, column}] = note;
    // The cell's text stays as it was, so views are told of the tooltip and the colour alone.
    Q_EMIT dataChanged(index(row, column), index(row, column), {Qt::ToolTipRole, Qt::ForegroundRole});
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no rows below them.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const auto note = notes_.find({index.row(), index.column()});
    switch (role) {
    case Qt::ToolTipRole:
        if (note != notes_.end())
            return note->second;
        // Without a note the tooltip is the cell's own text, which is what the delegate compares
        // against.
        [[fallthrough]];
    case Qt::DisplayRole:
        // A row may have fewer cells than there are headings; the rest read as empty.
        return index.column() < row.cells.size() ? row.cells[index.column()] : QString();
    case Qt::ForegroundRole:
        return note != notes_.end() ? QVariant(QColor(::palette().RED)) : QVariant();
    case Qt::DecorationRole:
        return index.column() == 0 && row.swatch.isValid() ? QVariant(row.swatch) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::FontRole:
        if (last_is_total_ && index.row() == rowCount() - 1)
            return ui_font(10, true);
        return {};
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headings_.size())
        return {};
    if (role == Qt::DisplayRole)
        return headings_[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((section == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return {};
}

// The model has to be attached before the header is set up, because the first column must exist to
// get its own resize mode.
QTableView* report_table(QWidget* parent, ReportTableModel* model, const QString& name) {
    auto* table = new QTableView(parent);
    table->setObjectName(name);
    table->setModel(model);
    style_table(table);
    // Replacing a delegate does not delete the old one, so it is remembered here and deleted once
    // the view has let go of it.
    QAbstractItemDelegate* common = table->itemDelegate();
    table->setItemDelegate(new NoteTipDelegate(table));
    delete common;
    table->verticalHeader()->setDefaultSectionSize(30);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = table->horizontalHeader();
    // This call covers all columns, so it has to come before the exception for the first one,
    // which it would otherwise undo.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setMinimumSectionSize(40);
    return table;
}

/*
 * Serves ready-made text cells to the table view and swaps the whole set at once. Sorting, editing
 * and formatting have no part in it; the client's id travels with each row so that the view can
 * get from a selected row back to the client.
 */
#include "views/customer_table_model.h"

#include "core/language.h"

void CustomerTableModel::set_rows(std::vector<CustomerTableRow> rows) {
    // The reset tells attached views to drop their indexes and selection, which would otherwise
    // point into the old rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int CustomerTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CustomerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : CustomerTableRow::COLUMNS;
}

QVariant CustomerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const CustomerTableRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.cells[static_cast<std::size_t>(index.column())];
    case Qt::UserRole:
        // The same id for every column, so it does not matter which cell of the row is asked.
        return row.id;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant CustomerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    // Dutch and English headings, in the order in which customer_table_rows fills the cells.
    static const std::pair<const char*, const char*> headings[CustomerTableRow::COLUMNS] = {
        {"Klant", "Client"},
        {"E-mail", "Email"},
        {"Btw-nummer", "VAT number"},
        {"Uurtarief", "Hourly rate"},
        {"Registraties", "Entries"},
        {"Totaal uren", "Total hours"},
        {"Laatste registratie", "Last entry"},
    };
    const auto& [nl, en] = headings[section];
    return T(QString::fromUtf8(nl), QString::fromUtf8(en));
}

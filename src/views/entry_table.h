#pragma once

#include "store/entry_blocks.h"
#include "store/rows.h"
#include "ui/empty_text_table.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Database;

// The rows of an entry table: one entry per row, identified by its id, in the order they were given.
class EntryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Date, Time, Customer, Description, Project, Duration, Billable, Billit, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row; no row stays selected. The list may be shared with other views, and the places
    // with the search that found them. With `shown`, the rows are those places in the list, in that order;
    // without, the whole list.
    void set_entries(std::shared_ptr<const EntryList> entries,
                     std::shared_ptr<const std::vector<std::uint32_t>> shown = nullptr);
    // The entry of a row (0 ≤ row < rowCount()).
    const EntryRow& entry(int row) const {
        const auto at = static_cast<std::size_t>(row);
        return (*entries_)[shown_ ? (*shown_)[at] : at];
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of one cell, as the table shows it.
    static QString cell_text(const EntryRow& entry, int column);

private:
    std::shared_ptr<const EntryList> entries_ = std::make_shared<const EntryList>();
    std::shared_ptr<const std::vector<std::uint32_t>> shown_;
};

// The table of entries shown in the entries view and on the dashboard: eight columns, the three text
// columns taking the width the window gives beyond the others and giving up width when it is short,
// single selection of whole rows.
class EntryTable : public EmptyTextTable {
    Q_OBJECT

public:
    explicit EntryTable(QWidget* parent = nullptr);

    void fill(std::vector<EntryRow> entries);
    void fill(std::shared_ptr<const EntryList> entries,
              std::shared_ptr<const std::vector<std::uint32_t>> shown = nullptr);
    // The id of the selected row's entry, or nothing without a selection.
    std::optional<qint64> selected_id() const;
    // Selects the row of the entry with this id (when listed).
    void select_id(qint64 id);
    EntryTableModel* entry_model() const { return model_; }

private:
    EntryTableModel* model_;
};

// The entry of the table's selected row, read anew from the store by its id; nothing without a selection or
// when the entry is gone.
std::optional<EntryRow> selected_entry(Database& db, const EntryTable* table);

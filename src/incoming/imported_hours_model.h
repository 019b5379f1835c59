#pragma once

#include "store/import_batches.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// One line of the imported hours list: an imported entry as the store holds it, with the time range and
// duration worked out and the import it came in.
struct ImportedHoursRow {
    static constexpr int COLUMNS = 8;
    static constexpr int IMPORT_COLUMN = 7;
    // worker, date, time range, client, task, category, duration, import
    std::array<QString, COLUMNS> cells;
    // What the import column's tooltip says: the kind of source, the sender, the time and the count.
    QString import_tip;
    // The import column's text where the column is short: the time alone.
    QString import_short;
    std::optional<qint64> batch_id;
    qint64 entry_id = 0;
};

// The line of an imported entry.
ImportedHoursRow imported_hours_row(const ImportedEntry& entry);

// The imported hours list: the imports of the last days as the store holds them, the last stored entry on top.
// Each line names its import; entries imported before imports were kept as batches have none.
class ImportedHoursModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void set_entries(const std::vector<ImportedEntry>& entries);
    // Entries stored after every listed one (last stored first) go on top; the rows below keep their selection.
    void put_on_top(const std::vector<ImportedEntry>& entries);
    const std::vector<ImportedHoursRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ImportedHoursRow> rows_;
};

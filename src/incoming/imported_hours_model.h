#pragma once

#include "store/rows.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

// One line of the imported hours list: the values of an incoming entry as the payload gave them, after
// the defaults (not as the store trimmed them), with the time range and duration worked out.
struct ImportedHoursRow {
    static constexpr int COLUMNS = 7;
    // worker, date, time range, client, task, category, duration
    std::array<QString, COLUMNS> cells;
};

// The line of an incoming entry that the store took as a new entry.
ImportedHoursRow imported_hours_row(const IncomingEntry& entry);

// The imported hours list: what the imports of this run stored, newest on top. It is never read from the
// store and only grows; its lines carry no link to the stored entries.
class ImportedHoursModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Puts the entries of one import on top, each above the one stored before it: the last stored ends first.
    void add_import(const std::vector<IncomingEntry>& stored);
    const std::vector<ImportedHoursRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ImportedHoursRow> rows_;
};

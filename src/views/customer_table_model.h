#pragma once

#include "views/customer_rows.h"

#include <QAbstractTableModel>
#include <vector>

// The client table's model: a vector of prepared lines, replaced as a whole by every refresh. Each line's
// identity is the client's id (Qt::UserRole of any cell).
class CustomerTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void set_rows(std::vector<CustomerTableRow> rows);
    const std::vector<CustomerTableRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CustomerTableRow> rows_;
};

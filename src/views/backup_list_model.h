#pragma once

#include "store/backups.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

// One line of the list of backups: when, what kind, how large, how many entries.
struct BackupListRow {
    static constexpr int COLUMNS = 4;
    BackupFile file;
    BackupContents contents;
    std::array<QString, COLUMNS> cells;
};

// A backup as the list shows it on `today`; one dated later says so in its kind.
BackupListRow backup_list_row(const BackupFile& file, const BackupContents& contents, const QDate& today);
// "2,4 MB", "812 kB": the size of a file, with the decimal comma in Dutch.
QString file_size_text(qint64 bytes);

// The finished backups beside the store, newest first.
class BackupListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Reads the folder anew, and every backup's entry count.
    void read_folder(const QString& folder, const QDate& today);
    const std::vector<BackupListRow>& rows() const { return rows_; }
    // How many of the rows are dated after the day the folder was read.
    int future_count() const { return future_count_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<BackupListRow> rows_;
    int future_count_ = 0;
};

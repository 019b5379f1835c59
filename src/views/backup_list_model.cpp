/*
 * Turns the backup files of a folder into a read-only table with one row per file. read_folder
 * lists and inspects the files and has backup_list_row make every cell text in advance; data then
 * only looks the texts up. Headings are instead chosen at each request, so after a language change
 * the cells keep their old wording until the folder is read again.
 */
#include "views/backup_list_model.h"

#include "core/language.h"

#include <algorithm>

namespace {

QString kind_text(BackupKind kind) {
    switch (kind) {
    case BackupKind::daily:
        return T(QStringLiteral("dagelijks"), QStringLiteral("daily"));
    case BackupKind::upgrade:
        return T(QStringLiteral("vóór bijwerken"), QStringLiteral("before upgrade"));
    case BackupKind::restore:
        return T(QStringLiteral("vóór terugzetten"), QStringLiteral("before restore"));
    }
    // A kind outside the cases above leaves the text empty, though backup_list_row may still add
    // its suffixes.
    return QString();
}

} // namespace

// Below 1,000,000 bytes the size is rounded up to whole kB, at least 1: 0 bytes gives "1 kB" and
// 1,001 gives "2 kB". From there on it has one decimal: 2,340,000 gives "2.3 MB" in English, else
// "2,3 MB".
QString file_size_text(qint64 bytes) {
    if (bytes < 1000 * 1000)
        return QStringLiteral("%1 kB").arg(std::max<qint64>(1, (bytes + 999) / 1000));
    QString number = QString::number(static_cast<double>(bytes) / 1e6, 'f', 1);
    if (app_language() != QLatin1String("en"))
        number.replace(u'.', u',');
    return number + QStringLiteral(" MB");
}

BackupListRow backup_list_row(const BackupFile& file, const BackupContents& contents, const QDate& today) {
    QString kind = kind_text(file.kind);
    if (contents.layout_version > STORE_LAYOUT_VERSION)
        kind += T(QStringLiteral(" (nieuwere versie)"), QStringLiteral(" (newer version)"));
    // Independent of the check above, so one backup can carry both suffixes.
    if (is_future_backup(file, today))
        kind += T(QStringLiteral(" (datum na vandaag)"), QStringLiteral(" (dated after today)"));
    // The cells follow the order of the headings in headerData. An unreadable backup shows a dash,
    // which sets it apart from a readable one with 0 entries.
    return BackupListRow{file,
                         contents,
                         {file.made.toString(QStringLiteral("yyyy-MM-dd HH:mm")), kind, file_size_text(file.size),
                          contents.readable ? QString::number(contents.entries) : QStringLiteral("—")}};
}

void BackupListModel::read_folder(const QString& folder, const QDate& today) {
    // Rows and count change only between the begin and end calls, which make attached views drop
    // their old indexes.
    beginResetModel();
    rows_.clear();
    future_count_ = 0;
    for (const BackupFile& file : list_backups(folder)) {
        rows_.push_back(backup_list_row(file, inspect_backup(file.path, false), today));
        // Uses the same test and `today` as the row's suffix, so the count matches the marked
        // rows.
        future_count_ += is_future_backup(file, today) ? 1 : 0;
    }
    endResetModel();
}

int BackupListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: cells have no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BackupListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : BackupListRow::COLUMNS;
}

QVariant BackupListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const BackupListRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.cells[static_cast<std::size_t>(index.column())];
    case Qt::ToolTipRole:
        return row.file.path;
    case Qt::TextAlignmentRole:
        // Columns 2 and 3, size and entries, align right; headerData repeats this split for the
        // headings.
        return QVariant::fromValue(
            Qt::Alignment((index.column() >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant BackupListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment((section >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    static const std::pair<const char*, const char*> headings[BackupListRow::COLUMNS] = {
        {"Datum", "Date"},
        {"Soort", "Kind"},
        {"Grootte", "Size"},
        {"Registraties", "Entries"},
    };
    const auto& [nl, en] = headings[section];
    return T(QString::fromUtf8(nl), QString::fromUtf8(en));
}

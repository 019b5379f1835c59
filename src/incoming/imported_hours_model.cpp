#include "incoming/imported_hours_model.h"

#include "core/language.h"
#include "core/times.h"

namespace {

// "2024-06-03T09:05:41" as "2024-06-03 09:05".
QString import_time_text(const QString& timestamp) {
    return timestamp.left(16).replace(u'T', u' ');
}

QString import_tip(const ImportedEntry& entry) {
    if (!entry.batch_id)
        return T(QStringLiteral("Geïmporteerd vóór importen werden bijgehouden; niet ongedaan te maken."),
                 QStringLiteral("Imported before imports were kept; cannot be undone."));
    const QString kind = entry.source == ImportSource::document
                             ? T(QStringLiteral("Document"), QStringLiteral("Document"))
                             : T(QStringLiteral("Bericht"), QStringLiteral("Message"));
    QString tip = T(QStringLiteral("%1 van %2, %3 registratie(s)"), QStringLiteral("%1 from %2, %3 entries"))
                      .arg(kind, entry.employee)
                      .arg(entry.batch_count);
    if (entry.undone)
        tip += T(QStringLiteral(" — ongedaan gemaakt, gefactureerde registraties bleven"),
                 QStringLiteral(" — undone, billed entries stayed"));
    return tip;
}

} // namespace

ImportedHoursRow imported_hours_row(const ImportedEntry& entry) {
    QString import_cell = QStringLiteral("—");
    if (entry.batch_id) {
        import_cell = import_time_text(entry.imported_at);
        if (entry.undone)
            import_cell += T(QStringLiteral(" (ongedaan)"), QStringLiteral(" (undone)"));
    }
    ImportedHoursRow row{{
                             entry.employee,
                             entry.work_date,
                             time_range_text(entry.start_time, entry.end_time),
                             entry.customer,
                             entry.description,
                             entry.category,
                             format_minutes(safe_minutes_between(entry.start_time, entry.end_time)),
                             import_cell,
                         },
                         import_tip(entry),
                         entry.batch_id,
                         entry.entry_id};
    return row;
}

void ImportedHoursModel::set_entries(const std::vector<ImportedEntry>& entries) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(entries.size());
    for (const ImportedEntry& entry : entries)
        rows_.push_back(imported_hours_row(entry));
    endResetModel();
}

int ImportedHoursModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ImportedHoursModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ImportedHoursRow::COLUMNS;
}

QVariant ImportedHoursModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const ImportedHoursRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.cells[static_cast<std::size_t>(index.column())];
    case Qt::ToolTipRole:
        return index.column() == ImportedHoursRow::IMPORT_COLUMN ? row.import_tip
                                                                 : row.cells[static_cast<std::size_t>(index.column())];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant ImportedHoursModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    static const std::pair<const char*, const char*> headings[ImportedHoursRow::COLUMNS] = {
        {"Uitvoerder", "Subcontractor"},
        {"Datum", "Date"},
        {"Tijd", "Time"},
        {"Klant", "Client"},
        {"Opdracht / uitgevoerd werk", "Job / work performed"},
        {"Categorie", "Category"},
        {"Duur", "Duration"},
        {"Import", "Import"},
    };
    const auto& [nl, en] = headings[section];
    return T(QString::fromUtf8(nl), QString::fromUtf8(en));
}

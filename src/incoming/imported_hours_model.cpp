/*
 * Turns imported entries from the store into rows of ready-made display texts and serves them to a
 * table view. Each entry is converted once, by imported_hours_row, when set_entries replaces the
 * list or put_on_top extends it; data() then only looks texts up. Row texts therefore keep the
 * language and values they were built with until the next set_entries, while headings are chosen
 * at each request.
 */
#include "incoming/imported_hours_model.h"

#include "core/item_roles.h"
#include "core/language.h"
#include "core/times.h"

#include <iterator>

namespace {

// "2024-06-03T09:05:41" as "2024-06-03 09:05".
QString import_time_text(const QString& timestamp) {
    return timestamp.left(16).replace(u'T', u' ');
}

// "2024-06-03T09:05:41" as "03-06 09:05": the list holds the imports of the last weeks, so the day and the
// month tell them apart.
QString short_import_time_text(const QString& timestamp) {
    // The fixed positions below need all 16 characters up to the minutes. A bare "2024-06-03"
    // would lose its year and end in a blank time, so shorter texts are passed on as they are.
    if (timestamp.size() < 16)
        return import_time_text(timestamp);
    return timestamp.mid(8, 2) + u'-' + timestamp.mid(5, 2) + u' ' + timestamp.mid(11, 5);
}

// The leading space belongs to the mark, because callers append it directly to their text.
QString undone_mark() {
    return T(QStringLiteral(" (ongedaan)"), QStringLiteral(" (undone)"));
}

QString import_tip(const ImportedEntry& entry) {
    if (!entry.batch_id)
        return T(QStringLiteral("Geïmporteerd vóór importen werden bijgehouden; niet ongedaan te maken."),
                 QStringLiteral("Imported before imports were kept; cannot be undone."));
    const QString kind = entry.source == ImportSource::document
                             ? T(QStringLiteral("Document"), QStringLiteral("Document"))
                             : T(QStringLiteral("Bericht"), QStringLiteral("Message"));
    // Each arg call fills the lowest-numbered markers left: kind and worker take %1 and %2, the
    // count %3, the time %4. The count is therefore passed before the time, although the sentence
    // shows the time first.
    QString tip =
        T(QStringLiteral("%1 van %2 op %4, %3 registratie(s)"), QStringLiteral("%1 from %2 on %4, %3 entries"))
            .arg(kind, entry.employee)
            .arg(entry.batch_count)
            .arg(import_time_text(entry.imported_at));
    if (entry.undone)
        tip += T(QStringLiteral(" — ongedaan gemaakt, gefactureerde registraties bleven"),
                 QStringLiteral(" — undone, billed entries stayed"));
    return tip;
}

} // namespace

ImportedHoursRow imported_hours_row(const ImportedEntry& entry) {
    // When and from whom: "16-12 14:05 · Jonas"; where the column is short only the time shows.
    QString import_cell = QStringLiteral("—");
    // Without a batch, both the full and the short text stay a dash.
    QString import_short = import_cell;
    if (entry.batch_id) {
        import_short = short_import_time_text(entry.imported_at);
        import_cell = import_short + QStringLiteral(" · ") + entry.employee;
        // Both forms get the mark, so a narrow column still shows that the import was undone, as
        // in "16-12 14:05 (undone)".
        if (entry.undone) {
            import_cell += undone_mark();
            import_short += undone_mark();
        }
    }
    // The cell order must match the headings in headerData, with the import text at IMPORT_COLUMN;
    // the values after the cells follow the field order of ImportedHoursRow.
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
                         import_short,
                         entry.batch_id,
                         entry.entry_id};
    return row;
}

void ImportedHoursModel::set_entries(const std::vector<ImportedEntry>& entries) {
    // A reset makes attached views drop their selection and current row, so this suits a full
    // reload only.
    beginResetModel();
    rows_.clear();
    rows_.reserve(entries.size());
    for (const ImportedEntry& entry : entries)
        rows_.push_back(imported_hours_row(entry));
    endResetModel();
}

void ImportedHoursModel::put_on_top(const std::vector<ImportedEntry>& entries) {
    // An empty list would announce the range 0 to -1, which beginInsertRows does not accept.
    if (entries.empty())
        return;
    std::vector<ImportedHoursRow> top;
    top.reserve(entries.size());
    for (const ImportedEntry& entry : entries)
        top.push_back(imported_hours_row(entry));
    // The last row is inclusive: three entries announce rows 0 to 2. Announcing the insertion lets
    // views shift their selection down with the old rows.
    beginInsertRows(QModelIndex(), 0, static_cast<int>(top.size()) - 1);
    rows_.insert(rows_.begin(), std::make_move_iterator(top.begin()), std::make_move_iterator(top.end()));
    endInsertRows();
}

int ImportedHoursModel::rowCount(const QModelIndex& parent) const {
    // The rows of a table have no children, so a valid parent counts none.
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
        // Other columns repeat their cell text, which keeps it readable when the column cuts it
        // off.
        return index.column() == ImportedHoursRow::IMPORT_COLUMN ? row.import_tip
                                                                 : row.cells[static_cast<std::size_t>(index.column())];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case SHORT_TEXT_ROLE:
        // An invalid QVariant means that the column has no short form.
        return index.column() == ImportedHoursRow::IMPORT_COLUMN ? QVariant(row.import_short) : QVariant();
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
    // Dutch first, then English, in the order of the row's cells. A pair left out would still
    // compile and give a blank heading.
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

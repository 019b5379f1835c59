#include "incoming/imported_hours_model.h"

#include "core/language.h"
#include "core/times.h"

namespace {

// The store takes only times it can read ("9:00", "09:00:30"), so both times of a stored record give minutes.
int record_minutes(const QString& start, const QString& end) {
    return safe_minutes_between(read_clock_time(start).value_or(start), read_clock_time(end).value_or(end));
}

} // namespace

ImportedHoursRow imported_hours_row(const IncomingEntry& entry) {
    const QString start = entry.start_time.value_or(QString());
    const QString end = entry.end_time.value_or(QString());
    return ImportedHoursRow{{
        entry.employee_name.value_or(QString()),
        entry.work_date.value_or(QString()),
        time_range_text(start, end),
        entry.customer_name.value_or(QString()),
        entry.task_description.value_or(QString()),
        entry.category.value_or(QString()),
        format_minutes(record_minutes(start, end)),
    }};
}

void ImportedHoursModel::add_import(const std::vector<IncomingEntry>& stored) {
    if (stored.empty())
        return;
    std::vector<ImportedHoursRow> added;
    added.reserve(stored.size());
    for (auto record = stored.rbegin(); record != stored.rend(); ++record)
        added.push_back(imported_hours_row(*record));
    beginInsertRows(QModelIndex(), 0, static_cast<int>(added.size()) - 1);
    rows_.insert(rows_.begin(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    endInsertRows();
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
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return rows_[static_cast<std::size_t>(index.row())].cells[static_cast<std::size_t>(index.column())];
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
    };
    const auto& [nl, en] = headings[section];
    return T(QString::fromUtf8(nl), QString::fromUtf8(en));
}

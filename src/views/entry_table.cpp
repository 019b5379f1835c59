#include "views/entry_table.h"

#include "app/theme.h"
#include "core/language.h"
#include "core/money.h"
#include "core/times.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

struct ColumnInfo {
    QString heading_nl, heading_en;
    int width;
    bool stretches;
};

const ColumnInfo& column_info(int column) {
    static const ColumnInfo columns[] = {
        {QStringLiteral("Datum"), QStringLiteral("Date"), 85, false},
        {QStringLiteral("Tijd"), QStringLiteral("Time"), 90, false},
        {QStringLiteral("Klant"), QStringLiteral("Client"), 145, true},
        {QStringLiteral("Opdracht / uitgevoerd werk"), QStringLiteral("Job / work performed"), 235, true},
        {QStringLiteral("Categorie"), QStringLiteral("Category"), 120, true},
        {QStringLiteral("Duur"), QStringLiteral("Duration"), 70, false},
        {QStringLiteral("Fact."), QStringLiteral("Bill."), 50, false},
        {QStringLiteral("Billit"), QStringLiteral("Billit"), 90, false},
    };
    return columns[column];
}

constexpr int MINIMUM_COLUMN_WIDTH = 50;

} // namespace

void EntryTableModel::set_entries(std::shared_ptr<const std::vector<EntryRow>> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int EntryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_->size());
}

int EntryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString EntryTableModel::cell_text(const EntryRow& entry, int column) {
    switch (column) {
    case Date:
        return entry.work_date;
    case Time:
        return time_range_text(entry.start_time, entry.end_time);
    case Customer:
        return entry.customer_name().isEmpty() ? MISSING_MARK : entry.customer_name();
    case Description:
        return entry.description;
    case Project:
        return entry.project_name();
    case Duration:
        return format_minutes(safe_minutes_between(entry.start_time, entry.end_time));
    case Billable:
        return entry.billable != 0 ? T(QStringLiteral("Ja"), QStringLiteral("Yes"))
                                   : T(QStringLiteral("Nee"), QStringLiteral("No"));
    case Billit:
        if (entry.billit_order_id.value_or(0) != 0)
            return QStringLiteral("Concept #%1").arg(*entry.billit_order_id);
        return T(QStringLiteral("Nog niet"), QStringLiteral("Not yet"));
    default:
        return QString();
    }
}

QVariant EntryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cell_text((*entries_)[static_cast<std::size_t>(index.row())], index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role == Qt::UserRole)
        return (*entries_)[static_cast<std::size_t>(index.row())].id;
    return QVariant();
}

QVariant EntryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return T(column_info(section).heading_nl, column_info(section).heading_en);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}

EntryTable::EntryTable(QWidget* parent) : QTableView(parent), model_(new EntryTableModel(this)) {
    setModel(model_);
    style_table(this);
    horizontalHeader()->setMinimumSectionSize(MINIMUM_COLUMN_WIDTH);
    horizontalHeader()->setStretchLastSection(false);
    for (int column = 0; column < EntryTableModel::ColumnCount; ++column) {
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        setColumnWidth(column, column_info(column).width);
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void EntryTable::fill(std::vector<EntryRow> entries) {
    model_->set_entries(std::make_shared<const std::vector<EntryRow>>(std::move(entries)));
}

void EntryTable::fill(std::shared_ptr<const std::vector<EntryRow>> entries) {
    model_->set_entries(std::move(entries));
}

std::optional<qint64> EntryTable::selected_id() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    const int row = rows.constFirst().row();
    if (row < 0 || row >= model_->rowCount())
        return std::nullopt;
    return model_->entries()[static_cast<std::size_t>(row)].id;
}

void EntryTable::select_id(qint64 id) {
    const auto& entries = model_->entries();
    for (std::size_t row = 0; row < entries.size(); ++row) {
        if (entries[row].id == id) {
            selectRow(static_cast<int>(row));
            return;
        }
    }
}

void EntryTable::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fit_columns();
}

// The fixed columns keep their width; the client, description and category columns share what is left,
// each keeping its own width as a base and never going below the minimum.
void EntryTable::fit_columns() {
    int fixed = 0, stretching = 0, stretch_count = 0;
    for (int column = 0; column < EntryTableModel::ColumnCount; ++column) {
        const ColumnInfo& info = column_info(column);
        (info.stretches ? stretching : fixed) += info.width;
        stretch_count += info.stretches ? 1 : 0;
    }
    const int available = viewport()->width();
    const int extra = available - fixed - stretching;
    int given = 0;
    for (int column = 0, seen = 0; column < EntryTableModel::ColumnCount; ++column) {
        const ColumnInfo& info = column_info(column);
        if (!info.stretches)
            continue;
        ++seen;
        int width = info.width;
        if (extra > 0) {
            // The last stretching column takes the rounding rest, so the columns fill the width exactly.
            width += seen == stretch_count ? extra - given : extra / stretch_count;
            given += extra / stretch_count;
        }
        setColumnWidth(column, std::max(MINIMUM_COLUMN_WIDTH, width));
    }
}

/*
 * Shows a shared list of entries as table rows, and hands the selected row back as an entry id. A
 * fill passes the list, with optional places in it, to the model, whose reset makes the view ask
 * again for row count, cells and headings. With places, a row number is first looked up there and
 * the result indexes the list, so filtering copies no entries. Headings, widths and sample texts
 * come from one column table that follows the order of the model's column enum.
 */
#include "views/entry_table.h"

#include "core/language.h"
#include "core/money.h"
#include "core/times.h"
#include "store/billed.h"
#include "store/database.h"
#include "ui/table_columns.h"
#include "ui/theme.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

struct ColumnInfo {
    QString heading_nl, heading_en;
    int width;
    bool stretches;
    QString sample;            // the widest text of a fixed column, shown whole where there is room
    QString short_sample = {}; // the least it shows when room is short (the whole text is then its tooltip)
};

// The rows stand in the order of EntryTableModel::Column, so a new or moved column must change in
// both places. The index is not checked here: callers pass 0 to ColumnCount - 1. The table is
// built on the first call and lives on, which keeps the returned reference valid.
const ColumnInfo& column_info(int column) {
    static const ColumnInfo columns[] = {
        {QStringLiteral("Datum"), QStringLiteral("Date"), 85, false, QStringLiteral("0000-00-00")},
        {QStringLiteral("Tijd"), QStringLiteral("Time"), 90, false, QStringLiteral("00:00–00:00")},
        {QStringLiteral("Klant"), QStringLiteral("Client"), 145, true, QString()},
        {QStringLiteral("Opdracht / uitgevoerd werk"), QStringLiteral("Job / work performed"), 235, true, QString()},
        {QStringLiteral("Categorie"), QStringLiteral("Category"), 120, true, QString()},
        {QStringLiteral("Duur"), QStringLiteral("Duration"), 70, false, QStringLiteral("00u 00m")},
        {QStringLiteral("Fact."), QStringLiteral("Bill."), 50, false, QStringLiteral("Nee")},
        // Order numbers at Billit run to six digits.
        {QStringLiteral("Billit"), QStringLiteral("Billit"), 90, false, QStringLiteral("Concept #000000"),
         QStringLiteral("#000000")},
    };
    return columns[column];
}

constexpr int MINIMUM_COLUMN_WIDTH = 50;

} // namespace

// Both pointers change inside one reset, because old places could point past the end of a new
// list. `entries` must not be null: without places its size is the row count.
void EntryTableModel::set_entries(std::shared_ptr<const EntryList> entries,
                                  std::shared_ptr<const std::vector<std::uint32_t>> shown) {
    beginResetModel();
    entries_ = std::move(entries);
    shown_ = std::move(shown);
    endResetModel();
}

int EntryTableModel::rowCount(const QModelIndex& parent) const {
    // Null places mean the whole list, while an empty vector of places means no rows. With places
    // {4, 9} there are two rows, and row 1 is entry 9 of the list. A valid parent has no children,
    // since the table is flat.
    return parent.isValid() ? 0 : static_cast<int>(shown_ ? shown_->size() : entries_->size());
}

int EntryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString EntryTableModel::cell_text(const EntryRow& entry, int column) {
    switch (column) {
    case Date:
        return entry.work_date();
    case Time:
        return time_range_text(entry.start_time(), entry.end_time());
    case Customer:
        return entry.customer_name().isEmpty() ? MISSING_MARK : entry.customer_name();
    case Description:
        return entry.description();
    case Project:
        return entry.project_name();
    case Duration:
        // Worked out from the two times whenever the cell is asked for, so it follows the values
        // the Time column shows.
        return format_minutes(safe_minutes_between(entry.start_time(), entry.end_time()));
    case Billable:
        return entry.billable != 0 ? T(QStringLiteral("Ja"), QStringLiteral("Yes"))
                                   : T(QStringLiteral("Nee"), QStringLiteral("No"));
    case Billit:
        // This test has to come before the order id is dereferenced, as an entry may have none.
        if (is_billed(entry.billit_order_id()))
            return QStringLiteral("Concept #%1").arg(*entry.billit_order_id());
        return T(QStringLiteral("Nog niet"), QStringLiteral("Not yet"));
    default:
        return QString();
    }
}

QVariant EntryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return cell_text(entry(index.row()), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role == Qt::UserRole)
        return entry(index.row()).id;
    // An entry that is not billed falls through to the empty value at the end, so it offers no
    // short form.
    if (role == SHORT_TEXT_ROLE && index.column() == Billit) {
        // "#8149" where "Concept #8149" does not fit.
        const EntryRow& row = entry(index.row());
        if (is_billed(row.billit_order_id()))
            return QStringLiteral("#%1").arg(*row.billit_order_id());
    }
    if (role == Qt::ToolTipRole) {
        // Who sent an imported entry, on every cell of its row.
        if (const std::optional<QString>& sender = entry(index.row()).mobile_employee())
            return T(QStringLiteral("Verstuurd door %1"), QStringLiteral("Sent by %1")).arg(*sender);
    }
    return QVariant();
}

QVariant EntryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headings and sections out of range go to Qt's default, so column_info() below only gets
    // a valid column.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return T(column_info(section).heading_nl, column_info(section).heading_en);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}

// The table is the model's Qt parent and deletes it. The model is set before the resize modes,
// because the header has no sections to configure until then.
EntryTable::EntryTable(QWidget* parent) : EmptyTextTable(parent), model_(new EntryTableModel(this)) {
    setModel(model_);
    style_table(this);
    std::vector<ColumnSpec> columns;
    for (int column = 0; column < EntryTableModel::ColumnCount; ++column) {
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        const ColumnInfo& info = column_info(column);
        // The client, description and category columns grow with the window; when room is short the
        // other columns first come down to what their texts need, then these give up width.
        columns.push_back(ColumnSpec{info.width, info.stretches, info.stretches, info.sample, info.short_sample});
    }
    // The description is never narrower than the client.
    columns[EntryTableModel::Description].not_narrower_than = EntryTableModel::Customer;
    // The specs are moved away here, so changes such as the description's lower bound must be made
    // before this call.
    fit_columns_to_width(this, std::move(columns), MINIMUM_COLUMN_WIDTH);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Wraps the rows in a list of its own and passes no places, so every given entry becomes a row.
void EntryTable::fill(std::vector<EntryRow> entries) {
    model_->set_entries(std::make_shared<const EntryList>(std::move(entries)));
}

void EntryTable::fill(std::shared_ptr<const EntryList> entries,
                      std::shared_ptr<const std::vector<std::uint32_t>> shown) {
    model_->set_entries(std::move(entries), std::move(shown));
}

std::optional<qint64> EntryTable::selected_id() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    const int row = rows.constFirst().row();
    if (row < 0 || row >= model_->rowCount())
        return std::nullopt;
    return model_->entry(row).id;
}

// Searches the shown rows from the top and stops at the first match. An id that is filtered out or
// absent leaves the selection as it was.
void EntryTable::select_id(qint64 id) {
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->entry(row).id == id) {
            selectRow(row);
            return;
        }
    }
}

// Only the id is taken from the table: the row's own copy dates from the last fill, and the store
// may have changed since.
std::optional<EntryRow> selected_entry(Database& db, const EntryTable* table) {
    const std::optional<qint64> id = table->selected_id();
    if (!id)
        return std::nullopt;
    return db.entry(*id);
}

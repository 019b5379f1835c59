/*
 * Records each import of hours as a batch row with links to the entries it stored, lists imported
 * entries with their batch, and undoes a batch. An import constructs an ImportBatch, calls
 * add_entry after each stored entry and ends with finish, which writes the count. Each link also
 * keeps the entry's state at import as one text, so a later preview can tell which entries were
 * edited. Undo takes its counts from that same preview, then deletes the unbilled entries, cleans
 * up links and marks the batch in one transaction.
 */
#include "store/import_batches.h"

#include "core/clock.h"
#include "store/billed.h"
#include "store/database.h"
#include "store/sqlite.h"

#include <algorithm>

namespace {

// These words are stored in source_kind. The readers below test only for "document" and take any
// other word as a message, so a new source needs a change there too.
const char* source_word(ImportSource source) {
    return source == ImportSource::document ? "document" : "message";
}

// What an entry holds that the user can change, as one text: stored with the entry's link when it is
// imported, and compared with the entry's present one to tell which were changed since. `e` is the entry.
#define ENTRY_STATE                                                                                                    \
    "quote(e.work_date) || '|' || quote(e.start_time) || '|' || quote(e.end_time) || '|' || quote(e.description)"      \
    " || '|' || quote(e.project_id) || '|' || quote(e.customer_id) || '|' || quote(e.billable)"

} // namespace

// The row is inserted first, with a count of 0, because the links need its id. The id must be read
// before anything else is inserted on this connection.
ImportBatch::ImportBatch(Database& db, ImportSource source, const QString& sender) : db_(db) {
    auto insert = db_.connection().query("INSERT INTO import_batches (imported_at, source_kind, sender, entry_count)"
                                         " VALUES (:at, :source, :sender, 0)");
    insert->bind(":at", db_.clock().timestamp());
    insert->bind(":source", QString::fromLatin1(source_word(source)));
    insert->bind(":sender", sender);
    insert->run();
    id_ = db_.connection().last_insert_id();
}

// If several entries carry the same sender's id, the highest entry id wins. The state text uses
// quote(), which turns NULL into the word NULL; a bare NULL would make the whole joined text NULL.
// An entry without client might give '2024-06-03'|'09:00'|'12:00'|'Painting'|3|NULL|1.
void ImportBatch::add_entry(const QString& source_id) {
    // The entry's id as the store gave it, found by the sender's id it was just stored under.
    auto link =
        db_.connection().query("INSERT OR REPLACE INTO import_batch_entries (entry_id, batch_id, imported_state)"
                               " SELECT e.id, :batch, " ENTRY_STATE " FROM entries e WHERE e.mobile_source_id = :source"
                               " ORDER BY e.id DESC LIMIT 1");
    link->bind(":batch", id_);
    link->bind(":source", source_id.trimmed());
    link->run();
    ++count_;
}

// Must come after the last add_entry: until then the stored count is 0.
void ImportBatch::finish() {
    if (count_ == 0) {
        auto remove = db_.connection().query("DELETE FROM import_batches WHERE id = :id");
        remove->bind(":id", id_);
        remove->run();
        return;
    }
    auto update = db_.connection().query("UPDATE import_batches SET entry_count = :count WHERE id = :id");
    update->bind(":count", qint64(count_));
    update->bind(":id", id_);
    update->run();
}

std::vector<ImportedEntry> imported_entries(Database& db, const QString& since, std::optional<qint64> after) {
    // An entry counts from when its import was stored, or, imported before imports were kept, from when it was
    // made. The two halves find them by the import's time (CROSS JOIN keeps SQLite starting from the imports)
    // and by the entry's own (an index), each without reading older imports. Put in order here: an ORDER BY
    // would have SQLite walk every entry by id instead.
#define IMPORTED_COLUMNS                                                                                               \
    "SELECT e.id, e.mobile_employee, e.work_date, e.start_time, e.end_time, e.description,"                            \
    " COALESCE(c.name, '') AS customer, COALESCE(p.name, '') AS category, b.id AS batch_id,"                           \
    " COALESCE(b.imported_at, e.created_at) AS imported_at, b.source_kind, b.entry_count, b.undone_at"
    // The halves cannot return the same entry: the first needs an existing batch, the second takes
    // only rows where none was joined, whether the link or its batch row is absent.
    auto query = db.connection().query(
        IMPORTED_COLUMNS " FROM import_batches b"
                         " CROSS JOIN import_batch_entries l ON l.batch_id = b.id"
                         " CROSS JOIN entries e ON e.id = l.entry_id"
                         " LEFT JOIN customers c ON c.id = e.customer_id"
                         " LEFT JOIN projects p ON p.id = e.project_id"
                         " WHERE e.mobile_source_id IS NOT NULL AND b.imported_at >= :since"
                         " AND (:after IS NULL OR l.entry_id > :after)"
                         " UNION ALL " IMPORTED_COLUMNS " FROM entries e"
                         " LEFT JOIN import_batch_entries l ON l.entry_id = e.id"
                         " LEFT JOIN import_batches b ON b.id = l.batch_id"
                         " LEFT JOIN customers c ON c.id = e.customer_id"
                         " LEFT JOIN projects p ON p.id = e.project_id"
                         " WHERE e.mobile_source_id IS NOT NULL AND e.created_at >= :since AND b.id IS NULL"
                         " AND (:after IS NULL OR e.id > :after)");
#undef IMPORTED_COLUMNS
    query->bind(":since", since);
    // A NULL here switches the id test off in both halves. The test is strict: after 41, the first
    // id that can appear is 42.
    query->bind(":after", after);
    // Positions are looked up once, before the loop. The names come from the first SELECT of the
    // union, so both halves must keep the same column order.
    const int id = query->column("id"), employee = query->column("mobile_employee"), date = query->column("work_date"),
              start = query->column("start_time"), end = query->column("end_time"),
              description = query->column("description"), customer = query->column("customer"),
              category = query->column("category"), batch = query->column("batch_id"),
              at = query->column("imported_at"), source = query->column("source_kind"),
              count = query->column("entry_count"), undone = query->column("undone_at");
    std::vector<ImportedEntry> rows;
    while (query->step()) {
        ImportedEntry row;
        row.entry_id = query->integer(id);
        row.employee = query->text(employee);
        row.work_date = query->text(date);
        row.start_time = query->text(start);
        row.end_time = query->text(end);
        row.description = query->text(description);
        row.customer = query->text(customer);
        row.category = query->text(category);
        row.batch_id = query->optional_integer(batch);
        row.imported_at = query->text(at);
        // Without a batch these columns are NULL, so the row keeps its defaults: no source, a
        // count of 0 and not undone.
        if (row.batch_id) {
            row.source =
                query->text(source) == QLatin1String("document") ? ImportSource::document : ImportSource::message;
            row.batch_count = static_cast<int>(query->integer(count));
            row.undone = !query->is_null(undone);
        }
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end(),
              [](const ImportedEntry& a, const ImportedEntry& b) { return a.entry_id > b.entry_id; });
    return rows;
}

// One query gives all three figures. With five linked entries, two of them billed and one unbilled
// one edited, it reads 3, 5 and 1 and returns removed 3, kept 2, changed 1. An edited billed entry
// is not counted as changed, and links to deleted entries drop out in the join. Altering the
// ENTRY_STATE text would make states stored earlier compare as changed.
BatchUndo preview_import_undo(Database& db, qint64 batch_id) {
    const std::string unbilled = unbilled_condition("e");
    // Links made before the entry's state was kept (NULL) cannot tell, and count as unchanged.
    auto query = db.connection().prepare(
        "SELECT COALESCE(SUM(CASE WHEN " + unbilled +
        " THEN 1 ELSE 0 END), 0), COUNT(e.id),"
        " COALESCE(SUM(CASE WHEN " +
        unbilled +
        " AND l.imported_state IS NOT NULL AND l.imported_state <> " ENTRY_STATE " THEN 1 ELSE 0 END), 0)"
        " FROM import_batch_entries l JOIN entries e ON e.id = l.entry_id WHERE l.batch_id = :batch");
    query->bind(":batch", batch_id);
    // An aggregate without GROUP BY gives one row even for an unknown batch; COALESCE then turns
    // the NULL sums into 0.
    query->step();
    const int removed = static_cast<int>(query->integer(0));
    return BatchUndo{removed, static_cast<int>(query->integer(1)) - removed, static_cast<int>(query->integer(2))};
}

// The count is the one finish wrote, so it does not shrink when entries are deleted or the batch
// is undone. An unknown id gives no summary.
std::optional<ImportBatchSummary> import_batch_summary(Database& db, qint64 batch_id) {
    auto query = db.connection().query(
        "SELECT sender, imported_at, source_kind, entry_count FROM import_batches WHERE id = :batch");
    query->bind(":batch", batch_id);
    if (!query->step())
        return std::nullopt;
    ImportBatchSummary summary;
    summary.sender = query->text(0);
    summary.imported_at = query->text(1);
    summary.source = query->text(2) == QLatin1String("document") ? ImportSource::document : ImportSource::message;
    summary.entry_count = static_cast<int>(query->integer(3));
    return summary;
}

BatchUndo undo_import_batch(Database& db, qint64 batch_id, const Clock& clock) {
    sql::Connection& connection = db.connection();
    sql::Transaction transaction(connection);
    // Counted before the delete, since the join no longer finds removed entries, and inside the
    // transaction, so the figures describe the same rows that go.
    const BatchUndo counts = preview_import_undo(db, batch_id);
    {
        // Uses the same unbilled condition as the preview; the two must stay alike for the
        // returned counts to hold.
        auto remove = connection.prepare(std::string("DELETE FROM entries WHERE id IN (SELECT e.id FROM"
                                                     " import_batch_entries l JOIN entries e ON e.id = l.entry_id"
                                                     " WHERE l.batch_id = :batch AND ") +
                                         unbilled_condition("e") + ")");
        remove->bind(":batch", batch_id);
        remove->run();
    }
    // Links of entries that are gone (removed now, or deleted by the user before) go with them.
    auto unlink = connection.query("DELETE FROM import_batch_entries WHERE batch_id = :batch"
                                   " AND entry_id NOT IN (SELECT id FROM entries)");
    unlink->bind(":batch", batch_id);
    unlink->run();
    // Runs even when nothing was removed. A second undo removes entries that have become unbilled
    // since and overwrites the time.
    auto mark = connection.query("UPDATE import_batches SET undone_at = :at WHERE id = :batch");
    mark->bind(":at", clock.timestamp());
    mark->bind(":batch", batch_id);
    mark->run();
    transaction.commit();
    return counts;
}

// The ids come in no promised order, and one may belong to an entry deleted since, as such links
// stay until an undo.
std::vector<qint64> import_batch_entry_ids(Database& db, qint64 batch_id) {
    auto query = db.connection().query("SELECT entry_id FROM import_batch_entries WHERE batch_id = :batch");
    query->bind(":batch", batch_id);
    std::vector<qint64> ids;
    while (query->step())
        ids.push_back(query->integer(0));
    return ids;
}

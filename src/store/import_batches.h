#pragma once

#include "store/store_write.h"

#include <QString>
#include <optional>
#include <vector>

class Clock;
class Database;

// Every import of hours (a pasted message or an opened document) is kept as a batch: when, from what kind of
// source, whose hours and how many entries it stored. Its entries are linked to it by id in a table of their
// own, so the entries table keeps its columns. A batch can be undone: its entries that are not on a draft
// invoice go; clients and categories the import created stay, since other entries may use them by now.

enum class ImportSource { message, document };

// A batch being filled inside the import's transaction: the batch row and every entry's link are written
// in that same transaction, so they stand or fall with the entries.
class ImportBatch {
public:
    ImportBatch(Database& db, ImportSource source, const QString& sender);
    // Links the entry just stored under this sender's id (its mobile_source_id) to the batch.
    void add_entry(const QString& source_id);
    // Writes the count; a batch that stored nothing is removed again.
    void finish();
    qint64 id() const { return id_; }

private:
    Database& db_;
    qint64 id_ = 0;
    int count_ = 0;
};

// One imported entry as the incoming view lists it, with the batch it came in (none for entries imported
// before batches were kept).
struct ImportedEntry {
    qint64 entry_id = 0;
    QString employee, work_date, start_time, end_time, customer, description, category;
    std::optional<qint64> batch_id;
    QString imported_at;                // the batch's timestamp, or the entry's created_at
    std::optional<ImportSource> source; // the batch's source
    int batch_count = 0;                // entries the batch stored
    bool undone = false;                // the batch was undone (its billed entries stayed)
};

// The imported entries (entries with a sender's id) of batches, or without a batch created, since `since` (a
// stored timestamp), last stored first; only those with an id above `after` when given (what was stored since).
std::vector<ImportedEntry> imported_entries(Database& db, const QString& since,
                                            std::optional<qint64> after = std::nullopt);

// What undoing a batch would do, and did.
struct BatchUndo {
    int removed = 0;     // entries not on a draft invoice
    int kept_billed = 0; // entries on a draft invoice, which stay
    int changed = 0;     // of the removed ones, those changed since the import (as far as the store knows)
};
// An import as the undo question names it.
struct ImportBatchSummary {
    QString sender;
    QString imported_at; // the stored timestamp
    ImportSource source = ImportSource::message;
    int entry_count = 0; // entries it stored
};
std::optional<ImportBatchSummary> import_batch_summary(Database& db, qint64 batch_id);
// The entries the batch stored (those still linked to it).
std::vector<qint64> import_batch_entry_ids(Database& db, qint64 batch_id);
// Counts what undo_import_batch would remove and keep, without changing anything.
BatchUndo preview_import_undo(Database& db, qint64 batch_id);
// Removes the batch's entries that are not on a draft invoice (is_billed in billed.h), in one transaction,
// and marks the batch undone. Its entries can be imported again afterwards.
STORE_WRITE BatchUndo undo_import_batch(Database& db, qint64 batch_id, const Clock& clock);

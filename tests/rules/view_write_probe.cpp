// Built only by the test "views_cannot_write_past_the_model", as the widgets are built (TAVIMOSTO_VIEW_LAYER,
// warnings as errors): a view that writes to the store past the model must not build. Each call below is one
// such write.
#include "incoming/hours_reader.h"
#include "store/backup_restore.h"
#include "store/database.h"
#include "store/import_batches.h"

void write_past_the_model(Database& db, const Clock& clock) {
    db.add_entry(EntryValues{});
    db.set_setting(QStringLiteral("key"), QStringLiteral("value"));
    db.mark_entries_billed({1}, 2);
    undo_import_batch(db, 1, clock);
    restore_backup(db, QString(), QDateTime());
    import_hours_payload(db, QJsonObject());
}

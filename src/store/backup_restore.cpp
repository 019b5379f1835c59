#include "store/backup_restore.h"

#include "store/backups.h"
#include "store/database.h"
#include "store/sqlite.h"

#include <QDir>
#include <sqlite3.h>

namespace {

constexpr int BUSY_PAUSE_MS = 25;

// The backup file, opened read-only for the copy, closed when it goes.
struct BackupSource {
    sqlite3* db = nullptr;
    int result = SQLITE_OK;
    explicit BackupSource(const QString& path) {
        result =
            sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~BackupSource() { sqlite3_close_v2(db); }
    BackupSource(const BackupSource&) = delete;
    BackupSource& operator=(const BackupSource&) = delete;
};

QString sqlite_reason(sqlite3* db, int result) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(result));
}

} // namespace

RestoreResult restore_backup(Database& db, const QString& backup_path, const QDateTime& now, int pages_per_step,
                             const std::function<void()>& between_steps) {
    RestoreResult result;
    const BackupContents contents = inspect_backup(backup_path, true);
    if (!contents.readable || !contents.sound.value_or(false)) {
        result.outcome = RestoreOutcome::damaged;
        return result;
    }
    if (contents.layout_version > STORE_LAYOUT_VERSION) {
        result.outcome = RestoreOutcome::newer_version;
        return result;
    }

    sql::Connection& connection = db.connection();
    const BackupOutcome safety = make_backup(connection.handle(), store_file(connection), BackupKind::restore, now);
    if (safety.failure || safety.path.isEmpty()) {
        result.outcome = RestoreOutcome::not_backed_up;
        result.detail = safety.failure.value_or(QString());
        return result;
    }
    result.safety_backup = safety.path;

    BackupSource source(backup_path);
    if (source.result != SQLITE_OK) {
        result.outcome = RestoreOutcome::damaged;
        return result;
    }
    // The copy writes the store in one transaction of its own: cut short, it leaves the store as it was.
    sqlite3_backup* copy = sqlite3_backup_init(connection.handle(), "main", source.db, "main");
    if (!copy) {
        result.outcome = RestoreOutcome::failed;
        result.detail = sqlite_reason(connection.handle(), SQLITE_ERROR);
        return result;
    }
    int stepped = SQLITE_OK;
    for (int busy = 0; busy < BackupRun::MAX_BUSY_STEPS;) {
        stepped = sqlite3_backup_step(copy, pages_per_step);
        if (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED) {
            ++busy;
            sqlite3_sleep(BUSY_PAUSE_MS);
        } else if (stepped == SQLITE_OK) {
            busy = 0;
            if (between_steps)
                between_steps();
        } else {
            break;
        }
    }
    const int finished = sqlite3_backup_finish(copy);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        result.outcome = RestoreOutcome::failed;
        result.detail = sqlite_reason(connection.handle(), stepped != SQLITE_DONE ? stepped : finished);
        return result;
    }
    db.store_replaced();
    result.outcome = RestoreOutcome::restored;
    return result;
}

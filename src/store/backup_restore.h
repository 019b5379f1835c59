#pragma once

#include "store/store_write.h"

#include <QDateTime>
#include <QString>
#include <functional>

class Database;

// Restoring a backup over the open store.
enum class RestoreOutcome {
    restored,
    newer_version, // the backup was written by a newer version of the program
    damaged,       // the backup cannot be read or fails its check
    not_backed_up, // the current store could not be backed up first
    failed,        // the copy into the store failed; the store is as it was
};
struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::failed;
    QString detail;        // the reason, for failures
    QString safety_backup; // the backup of the store as it was before
};
// Checks the backup, backs the current store up, then copies the backup into the store through the backup
// API, in one transaction of the store, `pages_per_step` pages at a time (-1: at once), calling
// `between_steps` after each step. The store is then brought up to date as at a start. A failure changes
// nothing in the store.
STORE_WRITE RestoreResult restore_backup(Database& db, const QString& backup_path, const QDateTime& now,
                                         int pages_per_step = -1, const std::function<void()>& between_steps = {});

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
// What a restore is busy with, for a sign of life while it runs.
enum class RestoreStage {
    backing_up, // making the backup of the current store
    waiting,    // another program is writing the store; the restore waits for it to finish
    copying,    // copying the backup into the store
};
// Checks the backup, backs the current store up, then copies the backup into the store through the backup
// API, in one transaction of the store, `pages_per_step` pages at a time (-1: at once), calling `progress`
// after each step and each pause while another program holds the store. The store is then brought up to
// date as at a start, and only then are older backups pruned (never the one restored nor the safety backup).
// A failure changes nothing in the store.
STORE_WRITE RestoreResult restore_backup(Database& db, const QString& backup_path, const QDateTime& now,
                                         int pages_per_step = -1,
                                         const std::function<void(RestoreStage)>& progress = {});

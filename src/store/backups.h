#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;
struct sqlite3;
struct sqlite3_backup;

namespace sql {
class Connection;
}

// Backups of the store, made with SQLite's online backup API (consistent while the program writes), into the
// folder "backups" beside the store. A backup is written under a temporary name, checked (quick_check) and
// only then renamed to its own name, so a backup cut short is never listed. Everything that writes in the
// folder holds its lock file, so two instances never make the same backup twice or prune each other's work.
//
// The folder keeps a record (BACKUP_RECORD_NAME) of the backups the program made itself: name, the clock's
// time when made, and how it was checked. Only recorded backups that still open as a store count for the
// keeping rule and are ever deleted; any other file, however it is named, is left alone.

// The layout of the store this program writes, kept in the file's user_version. A file with a higher number
// was written by a newer version of the program.
inline constexpr int STORE_LAYOUT_VERSION = 1;

enum class BackupKind {
    daily,   // the first start of a day
    upgrade, // right before the in-place upgrade changes the file's layout
    restore, // the store as it was right before a restore replaced it
};

// A finished backup as its name describes it.
struct BackupFile {
    QString path;
    QDateTime made;
    BackupKind kind = BackupKind::daily;
    qint64 size = 0;
    // Made by the program (in the folder's record) and, when pruning looks, still opening as a store.
    bool recorded = false;
};

// How many daily backups are kept; upgrade and restore backups are kept for a year.
inline constexpr int DAILY_BACKUPS_KEPT = 14;
// The folder's record of the backups the program made.
inline constexpr const char* BACKUP_RECORD_NAME = "made-backups.tsv";

// The folder "backups" beside the store file.
QString backup_folder(const QString& store_path);
// "tavimosto-2024-06-03_09-05-41-daily.db": sorts by time, and holds nothing Windows refuses in a name.
QString backup_file_name(const QDateTime& made, BackupKind kind);
// The time and kind a backup's file name gives; nothing for any other name (a temporary file included).
std::optional<BackupFile> read_backup_name(const QString& file_name);
// The files named like finished backups in `folder`, newest first; `recorded` tells which the record holds.
std::vector<BackupFile> list_backups(const QString& folder);
// Which of `backups` the keeping rule drops on `today`. Only recorded backups dated up to today count, and
// only they can go: every daily backup after the newest DAILY_BACKUPS_KEPT, and upgrade and restore backups
// made more than a year before today. Never dropped: the paths in `keep` (the backup just made, the one
// being restored), the newest upgrade backup, and a backup dated after today (a clock that ran ahead made
// it; it neither counts against the others nor goes until the calendar reaches its date).
std::vector<QString> backups_to_prune(const std::vector<BackupFile>& backups, const QDate& today,
                                      const std::vector<QString>& keep = {});
// Backups dated after `today`: listed with a warning, since a clock set wrong made them.
bool is_future_backup(const BackupFile& backup, const QDate& today);
// Applies the keeping rule to the backups beside the store, holding the folder's lock (waiting a few seconds
// for it). A restore prunes only once its copy is done, keeping the backup it restored and its safety backup.
void prune_backups(const QString& store_path, const QDateTime& now, const std::vector<QString>& keep);

// What a backup holds, read without changing it.
struct BackupContents {
    bool readable = false;     // an SQLite file with an entries table
    int layout_version = 0;    // its user_version
    qint64 entries = 0;        // its number of entries
    std::optional<bool> sound; // quick_check passed; only when asked for
};
BackupContents inspect_backup(const QString& path, bool check);

// Whether a finished backup is followed by pruning the folder at once, or later by prune_backups.
enum class BackupPruning { at_once, later };

// One backup of an open store, copied a few pages at a time so that the window can handle its events in
// between. Writes by this connection in the meantime are carried into the copy; a write by another program
// makes SQLite start the copy again.
class BackupRun {
public:
    // Starts a backup of the store open on `source`. A daily backup is skipped (done() at once, no failure)
    // when the folder already holds one of `now`'s date or another instance is making one; the others wait
    // up to a few seconds for the folder's lock.
    BackupRun(sqlite3* source, const QString& store_path, BackupKind kind, const QDateTime& now,
              BackupPruning pruning = BackupPruning::at_once);
    ~BackupRun();
    BackupRun(const BackupRun&) = delete;
    BackupRun& operator=(const BackupRun&) = delete;

    // Copies up to `pages` more pages (-1: all of them, and the check too). Once all are copied, the copy is
    // checked on a thread of its own; the steps after that only look whether the check is done. True once the
    // run has ended, well or not.
    bool step(int pages);
    // Drops an unfinished copy; the store is left as it is.
    void abandon();
    bool done() const { return done_; }
    // Why the backup failed, for the user.
    std::optional<QString> failure() const { return failure_; }
    // The finished backup's path; empty when the run was skipped or failed.
    QString path() const { return path_; }
    // Pages in the store and pages still to copy, as of the last step.
    int page_count() const;
    int remaining() const;
    // The last step found the store busy with another program's write, and waits for it.
    bool waiting() const { return busy_steps_ > 0; }
    // Steps in a row that may find the store busy (another program writing) before the run gives up.
    static constexpr int MAX_BUSY_STEPS = 400;

private:
    void fail(const QString& reason);
    void finish_copy();
    void finish_check();
    void release();

    sqlite3* source_ = nullptr;
    QString folder_;
    BackupKind kind_;
    QDateTime now_;
    BackupPruning pruning_;
    std::unique_ptr<QLockFile> lock_;
    sqlite3* target_ = nullptr;
    sqlite3_backup* copy_ = nullptr;
    std::future<bool> check_; // the quick_check of the finished copy, while it runs
    QString part_path_;
    QString path_;
    bool done_ = false;
    int busy_steps_ = 0;
    std::optional<QString> failure_;
};

// A whole backup at once: the finished backup's path, or why it failed.
struct BackupOutcome {
    QString path;
    std::optional<QString> failure;
};
BackupOutcome make_backup(sqlite3* source, const QString& store_path, BackupKind kind, const QDateTime& now,
                          BackupPruning pruning = BackupPruning::at_once);

// The file the connection has open ("main").
QString store_file(sql::Connection& connection);
// True when the open store was written by an older version and the upgrade will change its layout (a new,
// empty file is no upgrade).
bool store_needs_upgrade(sql::Connection& connection);

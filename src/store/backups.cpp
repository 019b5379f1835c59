#include "store/backups.h"

#include "core/language.h"
#include "store/sqlite.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <sqlite3.h>

namespace {

const QLatin1StringView PART_SUFFIX(".part");
constexpr int LOCK_WAIT_MS = 10000;
constexpr int BUSY_PAUSE_MS = 25;

const char* kind_word(BackupKind kind) {
    switch (kind) {
    case BackupKind::daily:
        return "daily";
    case BackupKind::upgrade:
        return "upgrade";
    case BackupKind::restore:
        return "restore";
    }
    return "daily";
}

// An SQLite connection of our own to a backup file, closed when it goes.
struct FileConnection {
    sqlite3* db = nullptr;
    int result = SQLITE_OK;
    FileConnection(const QString& path, int flags) {
        result = sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &db, flags, nullptr);
    }
    ~FileConnection() { sqlite3_close_v2(db); }
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;

    // The first column of the first row, as text; nothing when the statement fails.
    std::optional<QString> single(const char* text) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, text, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        std::optional<QString> value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    }
};

bool quick_check(const FileConnection& file) {
    return file.single("PRAGMA quick_check") == QStringLiteral("ok");
}

// Temporary files of backups that never finished (a program killed while copying). Only called while
// holding the folder's lock, so none of them is still being written.
void remove_unfinished(const QString& folder) {
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.part"), QStringLiteral("*.part-journal")}, QDir::Files);
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
}

// ---- The folder's record of the backups the program made: a line per backup, "name<TAB>made<TAB>check",
// where made is the clock's time when it was made and check how it was found sound ("checked": its
// quick_check after the copy; "found": a backup that was there when the record began and opened as a store).

struct RecordLine {
    QString made;
    QString check;
};
using Record = std::map<QString, RecordLine>;

QString record_path(const QString& folder) {
    return QDir(folder).filePath(QLatin1String(BACKUP_RECORD_NAME));
}

// Nothing when the folder has no record yet.
std::optional<Record> read_record(const QString& folder) {
    QFile file(record_path(folder));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    Record record;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() >= 3 && read_backup_name(fields[0]))
            record[fields[0]] = RecordLine{fields[1], fields[2]};
    }
    return record;
}

bool write_record(const QString& folder, const Record& record) {
    QSaveFile file(record_path(folder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray bytes;
    for (const auto& [name, line] : record)
        bytes += QStringLiteral("%1\t%2\t%3\n").arg(name, line.made, line.check).toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

// Whether the file opens as a store: an SQLite file with an entries table. Reads only its first pages.
bool opens_as_store(const QString& path) {
    FileConnection file(path, SQLITE_OPEN_READONLY);
    return file.result == SQLITE_OK &&
           file.single("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'entries'") ==
               QStringLiteral("1");
}

// The keeping rule applied to the folder, under its lock. `made` (if any) is a backup just finished, which
// the record takes in first; without `prune` the record is only brought up to date.
void prune_locked(const QString& folder, const QDateTime& now, const std::vector<QString>& keep, const QString& made,
                  bool prune = true) {
    std::optional<Record> record = read_record(folder);
    std::vector<BackupFile> backups = list_backups(folder);
    if (!record) {
        // The record begins: backups that were already there are taken in when they open as a store.
        record.emplace();
        for (const BackupFile& backup : backups) {
            if (backup.path != made && opens_as_store(backup.path))
                (*record)[QFileInfo(backup.path).fileName()] =
                    RecordLine{backup.made.toString(Qt::ISODate), QStringLiteral("found")};
        }
    }
    if (!made.isEmpty())
        (*record)[QFileInfo(made).fileName()] = RecordLine{now.toString(Qt::ISODate), QStringLiteral("checked")};
    Record kept;
    for (BackupFile& backup : backups) {
        const QString name = QFileInfo(backup.path).fileName();
        const auto line = record->find(name);
        if (line == record->end())
            continue;
        kept[name] = line->second;
        // A recorded file that no longer opens as a store (replaced, damaged) no longer counts.
        backup.recorded = backup.path == made || opens_as_store(backup.path);
    }
    for (const QString& path : prune ? backups_to_prune(backups, now.date(), keep) : std::vector<QString>{}) {
        if (QFile::remove(path))
            kept.erase(QFileInfo(path).fileName());
    }
    write_record(folder, kept);
}

bool has_daily_of(const QString& folder, const QDate& day) {
    for (const BackupFile& backup : list_backups(folder)) {
        if (backup.kind == BackupKind::daily && backup.made.date() == day)
            return true;
    }
    return false;
}

} // namespace

QString backup_folder(const QString& store_path) {
    return QDir(QFileInfo(store_path).absolutePath()).filePath(QStringLiteral("backups"));
}

QString backup_file_name(const QDateTime& made, BackupKind kind) {
    return QStringLiteral("tavimosto-%1-%2.db")
        .arg(made.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")), QLatin1String(kind_word(kind)));
}

std::optional<BackupFile> read_backup_name(const QString& file_name) {
    static const QRegularExpression form(
        QStringLiteral(R"(^tavimosto-(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})-(daily|upgrade|restore)(?:-\d+)?\.db$)"));
    const QRegularExpressionMatch match = form.match(file_name);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime made = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    if (!made.isValid())
        return std::nullopt;
    BackupFile backup;
    backup.made = made;
    const QString kind = match.captured(2);
    backup.kind = kind == QLatin1String("upgrade")   ? BackupKind::upgrade
                  : kind == QLatin1String("restore") ? BackupKind::restore
                                                     : BackupKind::daily;
    return backup;
}

std::vector<BackupFile> list_backups(const QString& folder) {
    std::vector<BackupFile> backups;
    const std::optional<Record> record = read_record(folder);
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("tavimosto-*.db")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        std::optional<BackupFile> backup = read_backup_name(file.fileName());
        if (!backup)
            continue;
        backup->path = file.absoluteFilePath();
        backup->size = file.size();
        backup->recorded = record && record->count(file.fileName()) > 0;
        backups.push_back(*backup);
    }
    std::stable_sort(backups.begin(), backups.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.made != b.made ? a.made > b.made : a.path > b.path;
    });
    return backups;
}

bool is_future_backup(const BackupFile& backup, const QDate& today) {
    return backup.made.date() > today;
}

std::vector<QString> backups_to_prune(const std::vector<BackupFile>& backups, const QDate& today,
                                      const std::vector<QString>& keep) {
    std::vector<const BackupFile*> counted;
    for (const BackupFile& backup : backups) {
        if (backup.recorded && !is_future_backup(backup, today))
            counted.push_back(&backup);
    }
    std::stable_sort(counted.begin(), counted.end(),
                     [](const BackupFile* a, const BackupFile* b) { return a->made > b->made; });
    const auto kept = [&](const BackupFile& backup) {
        const QString canonical = QFileInfo(backup.path).canonicalFilePath();
        return std::any_of(keep.begin(), keep.end(), [&](const QString& path) {
            return path == backup.path || (!canonical.isEmpty() && QFileInfo(path).canonicalFilePath() == canonical);
        });
    };
    std::vector<QString> dropped;
    const QDate year_ago = today.addYears(-1);
    int daily = 0;
    bool newest_upgrade = true;
    for (const BackupFile* backup : counted) {
        bool drop = false;
        if (backup->kind == BackupKind::daily) {
            drop = ++daily > DAILY_BACKUPS_KEPT;
        } else {
            drop = backup->made.date() < year_ago;
            // The newest backup from before an upgrade is the only way back to the older version's data.
            if (backup->kind == BackupKind::upgrade && std::exchange(newest_upgrade, false))
                drop = false;
        }
        if (drop && !kept(*backup))
            dropped.push_back(backup->path);
    }
    return dropped;
}

void prune_backups(const QString& store_path, const QDateTime& now, const std::vector<QString>& keep) {
    const QString folder = backup_folder(store_path);
    QLockFile lock(QDir(folder).filePath(QStringLiteral("backups.lock")));
    lock.setStaleLockTime(0);
    if (lock.tryLock(LOCK_WAIT_MS))
        prune_locked(folder, now, keep, QString());
}

BackupContents inspect_backup(const QString& path, bool check) {
    BackupContents contents;
    if (!QFileInfo(path).isFile())
        return contents;
    FileConnection file(path, SQLITE_OPEN_READONLY);
    if (file.result != SQLITE_OK)
        return contents;
    const std::optional<QString> count = file.single("SELECT COUNT(*) FROM entries");
    if (!count)
        return contents;
    contents.readable = true;
    contents.entries = count->toLongLong();
    contents.layout_version = file.single("PRAGMA user_version").value_or(QString()).toInt();
    if (check)
        contents.sound = quick_check(file);
    return contents;
}

// ---- BackupRun

BackupRun::BackupRun(sqlite3* source, const QString& store_path, BackupKind kind, const QDateTime& now,
                     BackupPruning pruning)
    : source_(source), folder_(backup_folder(store_path)), kind_(kind), now_(now), pruning_(pruning) {
    if (!QDir().mkpath(folder_)) {
        fail(
            T(QStringLiteral("de map %1 kan niet worden aangemaakt"), QStringLiteral("the folder %1 cannot be created"))
                .arg(QDir::toNativeSeparators(folder_)));
        return;
    }
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(QStringLiteral("backups.lock")));
    // Held for as long as a copy takes; only a holder that is gone (killed) leaves a stale lock.
    lock_->setStaleLockTime(0);
    // A daily backup that another instance is making is its backup of the day as well.
    if (!lock_->tryLock(kind == BackupKind::daily ? 0 : LOCK_WAIT_MS)) {
        if (kind == BackupKind::daily && lock_->error() == QLockFile::LockFailedError) {
            release();
            done_ = true;
            return;
        }
        fail(T(QStringLiteral("de map %1 is niet beschrijfbaar"), QStringLiteral("the folder %1 is not writable"))
                 .arg(QDir::toNativeSeparators(folder_)));
        return;
    }
    remove_unfinished(folder_);
    if (kind == BackupKind::daily && has_daily_of(folder_, now.date())) {
        release();
        done_ = true;
        return;
    }

    QString name = backup_file_name(now, kind);
    for (int n = 2; QFileInfo::exists(QDir(folder_).filePath(name)); ++n)
        name = backup_file_name(now, kind).replace(QLatin1String(".db"), QStringLiteral("-%1.db").arg(n));
    path_ = QDir(folder_).filePath(name);
    part_path_ = path_ + PART_SUFFIX;
    const int opened = sqlite3_open_v2(QDir::toNativeSeparators(part_path_).toUtf8().constData(), &target_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        fail(sqlite_failure_text(opened));
        return;
    }
    copy_ = sqlite3_backup_init(target_, "main", source_, "main");
    if (!copy_)
        fail(sqlite_failure_text(sqlite3_extended_errcode(target_)));
}

BackupRun::~BackupRun() {
    if (!done_)
        abandon();
}

int BackupRun::page_count() const {
    return copy_ ? sqlite3_backup_pagecount(copy_) : 0;
}

int BackupRun::remaining() const {
    return copy_ ? sqlite3_backup_remaining(copy_) : 0;
}

bool BackupRun::step(int pages) {
    if (done_)
        return true;
    if (check_.valid()) {
        if (pages >= 0 && check_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        finish_check();
        return true;
    }
    const int result = sqlite3_backup_step(copy_, pages);
    if (result == SQLITE_DONE) {
        finish_copy();
        if (!done_ && pages < 0)
            finish_check();
        return done_;
    }
    if (result == SQLITE_OK) {
        busy_steps_ = 0;
        return false;
    }
    // The store is busy with another program's write for a moment: the next steps try again, for a while.
    if ((result == SQLITE_BUSY || result == SQLITE_LOCKED) && ++busy_steps_ < MAX_BUSY_STEPS)
        return false;
    // The step's own result says why: the handles' last error is not about the copy ("not an error").
    fail(sqlite_failure_text(result));
    return true;
}

void BackupRun::finish_copy() {
    const int finished = sqlite3_backup_finish(copy_);
    copy_ = nullptr;
    if (finished != SQLITE_OK) {
        fail(sqlite_failure_text(finished));
        return;
    }
    sqlite3_close_v2(target_);
    target_ = nullptr;
    // The check reads the whole copy: it runs on a connection and a thread of its own, so that the window
    // goes on handling events meanwhile. The store itself is not touched by it.
    check_ = std::async(std::launch::async, [path = part_path_] {
        FileConnection copy(path, SQLITE_OPEN_READONLY);
        return copy.result == SQLITE_OK && quick_check(copy);
    });
}

void BackupRun::finish_check() {
    const bool sound = check_.get();
    if (!sound) {
        fail(T(QStringLiteral("de kopie doorstaat de controle niet"), QStringLiteral("the copy fails its check")));
        return;
    }
    if (!QFile::rename(part_path_, path_)) {
        fail(T(QStringLiteral("%1 kan niet worden geschreven"), QStringLiteral("%1 cannot be written"))
                 .arg(QDir::toNativeSeparators(path_)));
        return;
    }
    // The record takes the new backup in; older backups go only once the new one has passed its check.
    prune_locked(folder_, now_, {path_}, path_, pruning_ == BackupPruning::at_once);
    release();
    done_ = true;
}

void BackupRun::fail(const QString& reason) {
    failure_ = reason;
    abandon();
}

void BackupRun::abandon() {
    // A check still reading the copy keeps it open; it ends before the copy goes.
    if (check_.valid())
        check_.wait();
    if (copy_)
        sqlite3_backup_finish(copy_);
    copy_ = nullptr;
    if (target_)
        sqlite3_close_v2(target_);
    target_ = nullptr;
    if (!part_path_.isEmpty()) {
        QFile::remove(part_path_);
        QFile::remove(part_path_ + QStringLiteral("-journal"));
    }
    path_.clear();
    release();
    done_ = true;
}

void BackupRun::release() {
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

BackupOutcome make_backup(sqlite3* source, const QString& store_path, BackupKind kind, const QDateTime& now,
                          BackupPruning pruning) {
    BackupRun run(source, store_path, kind, now, pruning);
    while (!run.step(-1))
        sqlite3_sleep(BUSY_PAUSE_MS);
    return BackupOutcome{run.path(), run.failure()};
}

QString store_file(sql::Connection& connection) {
    const char* name = sqlite3_db_filename(connection.handle(), "main");
    return name ? QString::fromUtf8(name) : QString();
}

bool store_needs_upgrade(sql::Connection& connection) {
    auto version = connection.prepare("PRAGMA user_version");
    version->step();
    if (version->integer(0) >= STORE_LAYOUT_VERSION)
        return false;
    auto tables = connection.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
    tables->step();
    return tables->integer(0) > 0;
}

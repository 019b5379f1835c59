#include "store/backup_restore.h"

#include "store/backups.h"
#include "store/database.h"
#include "store/sqlite.h"
#include "store/store_error.h"

#include <QDir>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>

namespace {

constexpr int BUSY_PAUSE_MS = 25;
constexpr int CHECK_PAUSE_MS = 5;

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

// What the store holds beside its history that a restore must not take back: the id counters (an id once
// given is never given again, or a window that still shows an entry could write onto a new one) and the
// running timer (the user's present work).
struct PresentState {
    std::vector<std::pair<QString, qint64>> counters;
    std::vector<std::pair<QString, QString>> timer;
    // The running timer's client and category rows (all columns as text), which the backup may not hold.
    std::vector<std::pair<QString, QString>> timer_client;
    std::vector<std::pair<QString, QString>> timer_category;
};

std::vector<std::pair<QString, QString>> read_row(sql::Connection& connection, const char* table, const QString& id) {
    std::vector<std::pair<QString, QString>> row;
    auto query = connection.query(table == QLatin1String("customers") ? "SELECT * FROM customers WHERE id = :id"
                                                                      : "SELECT * FROM projects WHERE id = :id");
    query->bind(":id", id);
    if (query->step()) {
        for (int column = 0; column < query->column_count(); ++column)
            row.emplace_back(query->column_name(column), query->text(column));
    }
    return row;
}

// Puts the timer's client or category back when the restored store lacks it: under its own id when that is
// free, else the timer takes the restored row of the same name. The id the timer refers to afterwards.
QString keep_row(sql::Connection& connection, const char* table, const std::vector<std::pair<QString, QString>>& row,
                 const QString& id) {
    if (row.empty() || !read_row(connection, table, id).empty())
        return id;
    QString name;
    std::string columns, values;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i].first == QLatin1String("name"))
            name = row[i].second;
        QString column = row[i].first;
        column.replace(QLatin1Char('"'), QLatin1String("\"\""));
        columns += (i ? ", \"" : "\"") + column.toStdString() + "\"";
        values += (i ? ", ?" : "?");
    }
    auto insert = connection.prepare("INSERT OR IGNORE INTO " + std::string(table) + " (" + columns + ") VALUES (" +
                                     values + ")");
    for (std::size_t i = 0; i < row.size(); ++i)
        insert->bind_at(static_cast<int>(i) + 1, row[i].second);
    insert->run();
    if (!read_row(connection, table, id).empty())
        return id;
    auto same_name = connection.query(table == QLatin1String("customers")
                                          ? "SELECT id FROM customers WHERE name = :name COLLATE NOCASE"
                                          : "SELECT id FROM projects WHERE name = :name COLLATE NOCASE");
    same_name->bind(":name", name);
    return same_name->step() ? same_name->text(0) : id;
}

PresentState read_present_state(sql::Connection& connection) {
    PresentState state;
    if (connection.query("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")->step()) {
        auto counters = connection.query("SELECT name, seq FROM sqlite_sequence");
        while (counters->step())
            state.counters.emplace_back(counters->text(0), counters->integer(1));
    }
    auto timer = connection.query("SELECT key, value FROM settings WHERE key IN"
                                  " ('timer_started', 'timer_project', 'timer_customer', 'timer_description')");
    while (timer->step())
        state.timer.emplace_back(timer->text(0), timer->text(1));
    for (const auto& [key, value] : state.timer) {
        if (key == QLatin1String("timer_customer") && !value.isEmpty())
            state.timer_client = read_row(connection, "customers", value);
        if (key == QLatin1String("timer_project") && !value.isEmpty())
            state.timer_category = read_row(connection, "projects", value);
    }
    return state;
}

void keep_present_state(sql::Connection& connection, const PresentState& state) {
    sql::Transaction transaction(connection);
    const bool has_counters = connection.query("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")->step();
    for (const auto& [table, seq] : has_counters ? state.counters : std::vector<std::pair<QString, qint64>>{}) {
        auto raise = connection.query("UPDATE sqlite_sequence SET seq = :seq WHERE name = :name AND seq < :seq");
        raise->bind(":seq", seq);
        raise->bind(":name", table);
        raise->run();
        auto add = connection.query("INSERT INTO sqlite_sequence (name, seq) SELECT :name, :seq"
                                    " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = :name)");
        add->bind(":seq", seq);
        add->bind(":name", table);
        add->run();
    }
    connection.exec("DELETE FROM settings WHERE key IN"
                    " ('timer_started', 'timer_project', 'timer_customer', 'timer_description')");
    for (const auto& [key, value] : state.timer) {
        QString kept = value;
        if (key == QLatin1String("timer_customer") && !value.isEmpty())
            kept = keep_row(connection, "customers", state.timer_client, value);
        if (key == QLatin1String("timer_project") && !value.isEmpty())
            kept = keep_row(connection, "projects", state.timer_category, value);
        auto put = connection.query("INSERT INTO settings (key, value) VALUES (:key, :value)");
        put->bind(":key", key);
        put->bind(":value", kept);
        put->run();
    }
    transaction.commit();
}

} // namespace

RestoreResult restore_backup(Database& db, const QString& backup_path, const QDateTime& now, int pages_per_step,
                             const std::function<void(RestoreStage)>& progress) {
    const auto tell = [&](RestoreStage stage) {
        if (progress)
            progress(stage);
    };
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
    // The folder is pruned only after the copy: before it, pruning could take the very backup being restored.
    BackupRun safety(connection.handle(), store_file(connection), BackupKind::restore, now, BackupPruning::later);
    tell(RestoreStage::backing_up);
    while (!safety.step(pages_per_step < 0 ? 256 : pages_per_step)) {
        tell(safety.waiting() ? RestoreStage::waiting : RestoreStage::backing_up);
        if (safety.waiting())
            sqlite3_sleep(BUSY_PAUSE_MS);
        else if (safety.remaining() == 0)
            sqlite3_sleep(CHECK_PAUSE_MS); // the copy is being checked on a thread of its own
    }
    if (safety.failure() || safety.path().isEmpty()) {
        result.outcome = RestoreOutcome::not_backed_up;
        result.detail = safety.failure().value_or(QString());
        return result;
    }
    result.safety_backup = safety.path();

    const PresentState present = read_present_state(connection);
    BackupSource source(backup_path);
    if (source.result != SQLITE_OK) {
        result.outcome = RestoreOutcome::damaged;
        return result;
    }
    // The copy writes the store in one transaction of its own: cut short, it leaves the store as it was.
    sqlite3_backup* copy = sqlite3_backup_init(connection.handle(), "main", source.db, "main");
    if (!copy) {
        result.outcome = RestoreOutcome::failed;
        result.detail = sqlite_failure_text(sqlite3_extended_errcode(connection.handle()));
        return result;
    }
    int stepped = SQLITE_OK;
    tell(RestoreStage::copying);
    // Another program's write is waited for here, in short pauses that tell the user, rather than inside
    // SQLite's busy handler, which would hold the window still for as long as its time-out.
    const std::chrono::milliseconds busy_timeout = connection.busy_timeout();
    connection.set_busy_timeout(std::chrono::milliseconds(0));
    const int busy_steps =
        std::max<int>(BackupRun::MAX_BUSY_STEPS, static_cast<int>(busy_timeout.count() / BUSY_PAUSE_MS));
    for (int busy = 0; busy < busy_steps;) {
        stepped = sqlite3_backup_step(copy, pages_per_step);
        if (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED) {
            ++busy;
            tell(RestoreStage::waiting);
            sqlite3_sleep(BUSY_PAUSE_MS);
        } else if (stepped == SQLITE_OK) {
            busy = 0;
            tell(RestoreStage::copying);
        } else {
            break;
        }
    }
    const int finished = sqlite3_backup_finish(copy);
    connection.set_busy_timeout(busy_timeout);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        result.outcome = RestoreOutcome::failed;
        // The step's own result says why; the store's handle may hold no error of its own ("not an error").
        result.detail = sqlite_failure_text(stepped != SQLITE_DONE ? stepped : finished);
        return result;
    }
    db.store_replaced();
    keep_present_state(connection, present);
    prune_backups(store_file(connection), now, {backup_path, result.safety_backup});
    result.outcome = RestoreOutcome::restored;
    return result;
}

// Backups of the store: the keeping rule, the names, the day's backup made once, a backup that cannot be
// made, the backup before an upgrade and its restore, and the backups a restore refuses.
#include "store/backup_restore.h"
#include "store/backups.h"
#include "support/store_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

QDateTime at(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODate);
}

BackupFile backup(const QString& made, BackupKind kind) {
    BackupFile file;
    file.made = at(made);
    file.kind = kind;
    file.path = backup_file_name(file.made, kind);
    return file;
}

QStringList names(const std::vector<BackupFile>& files) {
    QStringList list;
    for (const BackupFile& file : files)
        list << QFileInfo(file.path).fileName();
    return list;
}

// A file as an earlier version wrote it: no sender columns, no imports kept, layout 0.
void write_old_store(const QString& path, int entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    sql::Connection old(path);
    old.exec("CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,"
             " color TEXT NOT NULL DEFAULT '#0f766e', active INTEGER NOT NULL DEFAULT 1);"
             "CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT,"
             " name TEXT NOT NULL UNIQUE COLLATE NOCASE, active INTEGER NOT NULL DEFAULT 1);"
             "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, project_id INTEGER NOT NULL,"
             " work_date TEXT NOT NULL, start_time TEXT NOT NULL, end_time TEXT NOT NULL,"
             " description TEXT NOT NULL, billable INTEGER NOT NULL DEFAULT 1, created_at TEXT NOT NULL);"
             "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
             "INSERT INTO projects (name) VALUES ('Werk');");
    for (int i = 0; i < entries; ++i) {
        auto insert = old.prepare("INSERT INTO entries (project_id, work_date, start_time, end_time, description,"
                                  " created_at) VALUES (1, '2023-05-01', '09:00', '12:00', :text,"
                                  " '2023-05-01T12:00:00')");
        insert->bind(":text", QStringLiteral("Oud werk %1").arg(i));
        insert->run();
    }
}

QStringList descriptions(Database& db) {
    QStringList list;
    for (const EntryRow& row : db.entries())
        list << row.description();
    list.sort();
    return list;
}

qint64 single(sql::Connection& connection, const char* text) {
    auto query = connection.prepare(text);
    query->step();
    return query->integer(0);
}

} // namespace

class TestBackups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Kinds: "daily", "upgrade", "restore"; with a "?" the program's record does not hold the file (a file
    // only named like a backup, or one that no longer opens as a store).
    void keeping_rule_data() {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QStringList>("keep");
        QTest::addColumn<QStringList>("dropped");

        QStringList fourteen, fifteen, july;
        for (int day = 1; day <= 15; ++day) {
            const QString stamp = QStringLiteral("2024-06-%1T08:00:00").arg(day, 2, 10, QLatin1Char('0'));
            if (day > 1)
                fourteen << stamp;
            fifteen << stamp;
            if (day <= 14)
                july << QStringLiteral("2024-07-%1T08:00:00").arg(day, 2, 10, QLatin1Char('0'));
        }
        const QStringList none;
        QTest::newRow("fourteen daily: all stay")
            << fourteen << QStringList(14, "daily") << "2024-06-15" << none << none;
        QTest::newRow("fifteen daily: the oldest goes") << fifteen << QStringList(15, "daily") << "2024-06-15" << none
                                                        << QStringList{"tavimosto-2024-06-01_08-00-00-daily.db"};
        QTest::newRow("upgrade backups count apart from the daily ones")
            << (QStringList(fifteen) << "2024-06-01T07:00:00") << (QStringList(15, "daily") << "upgrade")
            << "2024-06-15" << none << QStringList{"tavimosto-2024-06-01_08-00-00-daily.db"};
        QTest::newRow("upgrade and restore backups stay a year, to the day")
            << QStringList{"2023-06-15T23:59:59", "2023-06-14T12:00:00", "2022-01-01T00:00:00", "2023-06-15T00:00:00"}
            << QStringList{"upgrade", "upgrade", "restore", "restore"} << "2024-06-15" << none
            << QStringList{"tavimosto-2023-06-14_12-00-00-upgrade.db", "tavimosto-2022-01-01_00-00-00-restore.db"};
        QTest::newRow("old daily backups stay while there are no newer ones")
            << QStringList{"2019-01-01T08:00:00", "2020-01-01T08:00:00"} << QStringList{"daily", "daily"}
            << "2024-06-15" << none << none;
        QTest::newRow("two on one day count as two")
            << (QStringList(fourteen) << "2024-06-15T18:00:00") << QStringList(15, "daily") << "2024-06-15" << none
            << QStringList{"tavimosto-2024-06-02_08-00-00-daily.db"};
        // A clock that ran two weeks ahead left fourteen backups dated in July: the day's backup and the other
        // real ones are not pushed out by them, and they stay until the calendar reaches them.
        QTest::newRow("backups dated after today neither count nor go")
            << (QStringList(july) << fifteen) << QStringList(29, "daily") << "2024-06-15" << none
            << QStringList{"tavimosto-2024-06-01_08-00-00-daily.db"};
        QTest::newRow("the newest upgrade backup stays, however old")
            << QStringList{"2021-01-01T08:00:00", "2022-03-01T08:00:00", "2022-02-01T08:00:00"}
            << QStringList{"upgrade", "upgrade", "restore"} << "2024-06-15" << none
            << QStringList{"tavimosto-2022-02-01_08-00-00-restore.db", "tavimosto-2021-01-01_08-00-00-upgrade.db"};
        QTest::newRow("a clock a year ahead keeps the only upgrade backup")
            << QStringList{"2024-06-05T08:00:00"} << QStringList{"upgrade"} << "2025-07-05" << none << none;
        QTest::newRow("files the program did not make neither count nor go")
            << (QStringList(fourteen) << "2024-06-15T09:00:00"
                                      << "2024-06-15T10:00:00"
                                      << "2024-06-15T11:00:00")
            << (QStringList(14, "daily") << "daily?"
                                         << "daily?"
                                         << "upgrade?")
            << "2024-06-15" << none << none;
        QTest::newRow("the backups a restore names stay")
            << (QStringList(fifteen) << "2023-01-01T08:00:00") << (QStringList(15, "daily") << "restore")
            << "2024-06-15"
            << QStringList{"tavimosto-2024-06-01_08-00-00-daily.db", "tavimosto-2023-01-01_08-00-00-restore.db"}
            << none;
    }
    void keeping_rule() {
        QFETCH(QStringList, made);
        QFETCH(QStringList, kinds);
        QFETCH(QString, today);
        QFETCH(QStringList, keep);
        QFETCH(QStringList, dropped);
        std::vector<BackupFile> files;
        for (int i = 0; i < made.size(); ++i) {
            QString kind_name = kinds[i];
            const bool recorded = !kind_name.endsWith('?');
            kind_name.remove('?');
            const BackupKind kind = kind_name == "upgrade"   ? BackupKind::upgrade
                                    : kind_name == "restore" ? BackupKind::restore
                                                             : BackupKind::daily;
            files.push_back(backup(made[i], kind));
            files.back().recorded = recorded;
        }
        const std::vector<QString> result =
            backups_to_prune(files, QDate::fromString(today, Qt::ISODate), {keep.begin(), keep.end()});
        QStringList result_list(result.begin(), result.end());
        result_list.sort();
        dropped.sort();
        QCOMPARE(result_list, dropped);
    }

    void names_read_back_and_suit_windows() {
        const QString name = backup_file_name(at("2024-06-03T09:05:41"), BackupKind::upgrade);
        QCOMPARE(name, QStringLiteral("tavimosto-2024-06-03_09-05-41-upgrade.db"));
        for (const QChar c : QStringLiteral("<>:\"/\\|?*"))
            QVERIFY(!name.contains(c));
        const std::optional<BackupFile> read = read_backup_name(name);
        QVERIFY(read);
        QCOMPARE(read->made, at("2024-06-03T09:05:41"));
        QCOMPARE(read->kind, BackupKind::upgrade);
        QVERIFY(read_backup_name("tavimosto-2024-06-03_09-05-41-daily-2.db"));
        // A copy cut short, and files of other programs, are no backups.
        QVERIFY(!read_backup_name(name + ".part"));
        QVERIFY(!read_backup_name("tavimosto-2024-13-03_09-05-41-daily.db"));
        QVERIFY(!read_backup_name("vedo_rask.db"));
    }

    void daily_backup_once_a_day() {
        StoreFixture store;
        store.db->add_entry(store.entry("2024-06-05", "09:00", "10:00", "Werk"));
        const QString folder = backup_folder(db_path());
        QCOMPARE(folder, QDir(app_dir()).filePath("backups"));

        BackupRun first(store.db->connection().handle(), db_path(), BackupKind::daily, at("2024-06-05T08:00:00"));
        int steps = 0;
        while (!first.step(1))
            ++steps;
        QVERIFY(!first.failure());
        QVERIFY(steps > 1); // copied a page at a time
        QCOMPARE(names(list_backups(folder)), QStringList{"tavimosto-2024-06-05_08-00-00-daily.db"});
        const BackupContents contents = inspect_backup(first.path(), true);
        QVERIFY(contents.readable);
        QCOMPARE(contents.entries, qint64(1));
        QCOMPARE(contents.layout_version, STORE_LAYOUT_VERSION);
        QCOMPARE(contents.sound, std::optional<bool>(true));

        // Later that day: nothing new. The next day: a second one.
        BackupRun again(store.db->connection().handle(), db_path(), BackupKind::daily, at("2024-06-05T17:00:00"));
        QVERIFY(again.done());
        QVERIFY(again.path().isEmpty());
        QVERIFY(!again.failure());
        const BackupOutcome next =
            make_backup(store.db->connection().handle(), db_path(), BackupKind::daily, at("2024-06-06T08:00:00"));
        QVERIFY(!next.failure);
        QCOMPARE(list_backups(folder).size(), std::size_t(2));
        QCOMPARE(QDir(folder).entryList({"*.part*"}, QDir::Files), QStringList{});
    }

    void pruning_follows_a_checked_backup() {
        StoreFixture store;
        const QString folder = backup_folder(db_path());
        for (int day = 1; day <= DAILY_BACKUPS_KEPT; ++day) {
            const QDateTime when(QDate(2024, 5, day), QTime(8, 0));
            QVERIFY(!make_backup(store.db->connection().handle(), db_path(), BackupKind::daily, when).failure);
        }
        QCOMPARE(list_backups(folder).size(), std::size_t(DAILY_BACKUPS_KEPT));
        QVERIFY(!make_backup(store.db->connection().handle(), db_path(), BackupKind::daily, at("2024-06-01T08:00:00"))
                     .failure);
        const std::vector<BackupFile> kept = list_backups(folder);
        QCOMPARE(kept.size(), std::size_t(DAILY_BACKUPS_KEPT));
        QCOMPARE(kept.front().made, at("2024-06-01T08:00:00"));
        QCOMPARE(kept.back().made, at("2024-05-02T08:00:00"));
    }

    // A clock that ran two weeks ahead left fourteen daily backups dated in the future. Once the clock is right
    // again, every start still backs the day up and keeps it; the later-dated ones stay as well.
    void a_clock_set_back_still_backs_up_every_day() {
        StoreFixture store;
        const QString folder = backup_folder(db_path());
        sqlite3* handle = store.db->connection().handle();
        for (int day = 1; day <= DAILY_BACKUPS_KEPT; ++day)
            QVERIFY(!make_backup(handle, db_path(), BackupKind::daily, QDateTime(QDate(2024, 7, day), QTime(8, 0)))
                         .failure);
        for (int day = 15; day <= 17; ++day) {
            store.db->add_entry(store.entry("2024-06-15", "09:00", "10:00", QStringLiteral("Werk %1").arg(day)));
            const BackupOutcome made =
                make_backup(handle, db_path(), BackupKind::daily, QDateTime(QDate(2024, 6, day), QTime(8, 0)));
            QVERIFY(!made.failure);
            QVERIFY2(QFileInfo::exists(made.path), qPrintable(made.path));
            QCOMPARE(inspect_backup(made.path, false).entries, qint64(day - 14));
        }
        QCOMPARE(list_backups(folder).size(), std::size_t(DAILY_BACKUPS_KEPT + 3));
    }

    // One start with the clock thirteen months ahead: the only backup from before the upgrade stays.
    void the_backup_before_an_upgrade_outlives_a_clock_a_year_ahead() {
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        write_old_store(db_path(), 2);
        FixedClock clock(at("2024-06-05T10:00:00"));
        Database upgraded(db_path(), clock);
        const std::vector<BackupFile> before = list_backups(backup_folder(db_path()));
        QCOMPARE(before.size(), std::size_t(1));
        QVERIFY(!make_backup(upgraded.connection().handle(), db_path(), BackupKind::daily, at("2025-07-05T10:00:00"))
                     .failure);
        QVERIFY(QFileInfo::exists(before[0].path));
        QCOMPARE(list_backups(backup_folder(db_path())).size(), std::size_t(2));
    }

    // Files named like later daily backups that are none (junk, another program's), 14 or 1,000 of them: a
    // restore of a real backup goes through, and no real backup is pushed out, nor are the files deleted.
    void files_only_named_like_backups_push_no_real_one_out_data() {
        QTest::addColumn<int>("stray");
        QTest::newRow("14 stray files") << 14;
        QTest::newRow("1000 stray files") << 1000;
    }
    void files_only_named_like_backups_push_no_real_one_out() {
        QFETCH(int, stray);
        StoreFixture store;
        const QString folder = backup_folder(db_path());
        QStringList real;
        for (int day = 1; day <= 3; ++day) {
            store.db->add_entry(store.entry("2024-06-01", "09:00", "10:00", QStringLiteral("Werk %1").arg(day)));
            const BackupOutcome made = make_backup(store.db->connection().handle(), db_path(), BackupKind::daily,
                                                   QDateTime(QDate(2024, 6, day), QTime(8, 0)));
            QVERIFY(!made.failure);
            real << made.path;
        }
        const QDateTime first_stray(QDate(2024, 6, 4), QTime(0, 0));
        for (int i = 0; i < stray; ++i) {
            QFile file(QDir(folder).filePath(backup_file_name(first_stray.addSecs(i * 60), BackupKind::daily)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a backup");
        }
        const RestoreResult result = restore_backup(*store.db, real.front(), at("2024-06-20T12:00:00"));
        QCOMPARE(result.outcome, RestoreOutcome::restored);
        QCOMPARE(descriptions(*store.db), QStringList{"Werk 1"});
        for (const QString& path : real)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QVERIFY(QFileInfo::exists(result.safety_backup));
        QCOMPARE(list_backups(folder).size(), std::size_t(stray + 4));
    }

    // Backups made before the folder kept its record count once it begins, when they open as a store; a file
    // that does not is neither counted nor deleted.
    void backups_from_before_the_record_are_taken_in() {
        StoreFixture store;
        const QString folder = backup_folder(db_path());
        for (int day = 1; day <= DAILY_BACKUPS_KEPT; ++day)
            QVERIFY(!make_backup(store.db->connection().handle(), db_path(), BackupKind::daily,
                                 QDateTime(QDate(2024, 6, day), QTime(8, 0)))
                         .failure);
        QVERIFY(QFile::remove(QDir(folder).filePath(QLatin1String(BACKUP_RECORD_NAME))));
        const QString junk = QDir(folder).filePath(backup_file_name(at("2024-06-14T09:00:00"), BackupKind::daily));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a backup");
        file.close();

        QVERIFY(!make_backup(store.db->connection().handle(), db_path(), BackupKind::daily, at("2024-06-15T08:00:00"))
                     .failure);
        QStringList kept = names(list_backups(folder));
        QCOMPARE(kept.size(), DAILY_BACKUPS_KEPT + 1);
        QVERIFY(!kept.contains("tavimosto-2024-06-01_08-00-00-daily.db"));
        QVERIFY(kept.contains(QFileInfo(junk).fileName()));
        QVERIFY(kept.contains("tavimosto-2024-06-02_08-00-00-daily.db"));
        // The record holds the real ones only.
        QFile record(QDir(folder).filePath(QLatin1String(BACKUP_RECORD_NAME)));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray lines = record.readAll();
        QCOMPARE(lines.count('\n'), DAILY_BACKUPS_KEPT);
        QVERIFY(!lines.contains(QFileInfo(junk).fileName().toUtf8()));
    }

    void a_backup_that_cannot_be_made_stops_nothing() {
        StoreFixture store;
        // A file where the folder should be: neither folder nor backup can be made.
        QFile blocker(backup_folder(db_path()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        BackupRun run(store.db->connection().handle(), db_path(), BackupKind::daily, at("2024-06-05T08:00:00"));
        QVERIFY(run.done());
        QVERIFY(run.failure());
        QVERIFY(run.failure()->contains(QDir::toNativeSeparators(backup_folder(db_path()))));
        store.db->add_entry(store.entry("2024-06-05", "09:00", "10:00", "Werk"));
        QCOMPARE(store.db->entries().size(), std::size_t(1));

        // An upgrade goes on without its backup, and says why.
        QTemporaryDir other;
        const QString path = other.filePath("VedoRask/vedo_rask.db");
        write_old_store(path, 2);
        QFile other_blocker(backup_folder(path));
        QVERIFY(other_blocker.open(QIODevice::WriteOnly));
        other_blocker.close();
        Database upgraded(path, store.clock);
        QVERIFY(upgraded.upgrade_backup_failure());
        QCOMPARE(upgraded.entries().size(), std::size_t(2));
    }

    void restore_of_a_backup_before_an_upgrade() {
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        write_old_store(db_path(), 3);
        FixedClock clock(at("2024-06-05T10:00:00"));
        auto db = std::make_unique<Database>(db_path(), clock);
        QVERIFY(!db->upgrade_backup_failure());
        const std::vector<BackupFile> before = list_backups(backup_folder(db_path()));
        QCOMPARE(names(before), QStringList{"tavimosto-2024-06-05_10-00-00-upgrade.db"});
        const BackupContents old = inspect_backup(before[0].path, true);
        QCOMPARE(old.layout_version, 0);
        QCOMPARE(old.entries, qint64(3));
        // A second start upgrades nothing, so backs nothing up.
        db.reset();
        db = std::make_unique<Database>(db_path(), clock);
        QCOMPARE(list_backups(backup_folder(db_path())).size(), std::size_t(1));

        db->add_entry(EntryValues{std::nullopt, 1, "2024-06-05", "09:00", "10:00", "Nieuw werk", 1});
        QCOMPARE(db->entries().size(), std::size_t(4));

        clock.set(at("2024-06-05T11:00:00"));
        const RestoreResult result = restore_backup(*db, before[0].path, clock.now(), 1);
        QCOMPARE(result.outcome, RestoreOutcome::restored);
        QCOMPARE(QFileInfo(result.safety_backup).fileName(),
                 QStringLiteral("tavimosto-2024-06-05_11-00-00-restore.db"));
        QCOMPARE(inspect_backup(result.safety_backup, true).entries, qint64(4));
        // The older rows are back, and the store is brought up to date again at once.
        QCOMPARE(descriptions(*db), (QStringList{"Oud werk 0", "Oud werk 1", "Oud werk 2"}));
        QCOMPARE(single(db->connection(), "PRAGMA user_version"), qint64(STORE_LAYOUT_VERSION));
        QCOMPARE(single(db->connection(), "SELECT COUNT(*) FROM pragma_table_info('entries')"), qint64(16));
        db->add_entry(EntryValues{std::nullopt, 1, "2024-06-05", "11:00", "12:00", "Na het terugzetten", 1});

        db.reset();
        Database next_start(db_path(), clock);
        QCOMPARE(next_start.entries().size(), std::size_t(4));
        sql::Connection raw(db_path());
        auto check = raw.prepare("PRAGMA integrity_check");
        QVERIFY(check->step());
        QCOMPARE(check->text(0), QStringLiteral("ok"));
    }

    void restore_refuses_newer_and_damaged_backups_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        QTest::newRow("newer version") << "newer" << int(RestoreOutcome::newer_version);
        QTest::newRow("not a database") << "junk" << int(RestoreOutcome::damaged);
        QTest::newRow("cut short") << "cut" << int(RestoreOutcome::damaged);
    }
    void restore_refuses_newer_and_damaged_backups() {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        StoreFixture store;
        store.db->add_entry(store.entry("2024-06-05", "09:00", "10:00", "Huidig werk"));
        const BackupOutcome made =
            make_backup(store.db->connection().handle(), db_path(), BackupKind::daily, at("2024-06-05T08:00:00"));
        QVERIFY(!made.failure);
        if (kind == "newer") {
            sql::Connection copy(made.path);
            copy.exec("PRAGMA user_version = 99");
        } else {
            QFile file(made.path);
            const qint64 size = QFileInfo(made.path).size();
            QVERIFY(file.open(kind == "junk" ? QIODevice::WriteOnly : QIODevice::ReadWrite));
            if (kind == "junk")
                file.write(QByteArray(8192, 'x'));
            else
                QVERIFY(file.resize(size / 2));
        }
        store.db->add_entry(store.entry("2024-06-05", "10:00", "11:00", "Later werk"));

        const RestoreResult result = restore_backup(*store.db, made.path, at("2024-06-05T12:00:00"));
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(descriptions(*store.db), (QStringList{"Huidig werk", "Later werk"}));
        // Nothing was changed, so nothing was backed up either.
        QCOMPARE(list_backups(backup_folder(db_path())).size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestBackups)
#include "test_backups.moc"

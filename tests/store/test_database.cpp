// The store's file: where it lies, the schema of a new file, the upgrade of an older one, and settings.
#include "support/store_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
QStringList columns_of(sql::Connection& connection, const char* table) {
    auto info = connection.prepare(std::string("PRAGMA table_info(") + table + ")");
    QStringList names;
    while (info->step())
        names << info->text(info->column("name"));
    return names;
}

// One list serves both a new file and an upgraded one. SQLite appends added columns at the end of
// a table, so a column that an older file lacks has to stand after those it already has, here from
// billed_at on.
const QStringList ENTRY_COLUMNS = {"id",
                                   "project_id",
                                   "work_date",
                                   "start_time",
                                   "end_time",
                                   "description",
                                   "billable",
                                   "created_at",
                                   "customer_id",
                                   "billit_order_id",
                                   "billed_at",
                                   "mobile_source_id",
                                   "mobile_employee",
                                   "mobile_company",
                                   "mobile_employee_role",
                                   "mobile_employee_number"};
// The last three are the ones the older file below lacks, so they follow the same rule of order.
const QStringList CUSTOMER_COLUMNS = {"id", "name", "active", "vat_number", "email", "hourly_rate_cents"};
} // namespace

// Qt Test runs the private slots in order of declaration within one process. A change to
// LOCALAPPDATA therefore stays in force for the slots after it until one of them sets it again.
class TestDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void new_file_gets_folder_schema_and_seeds() {
        StoreFixture store;
        QVERIFY(QFile::exists(store.folder.filePath("VedoRask/vedo_rask.db")));
        QCOMPARE(db_path(), QDir(store.folder.path()).filePath("VedoRask/vedo_rask.db"));

        // The checks read the file through a plain connection, so they see the real tables and not
        // what Database makes of them.
        auto raw = store.raw();
        QCOMPARE(columns_of(*raw, "entries"), ENTRY_COLUMNS);
        QCOMPARE(columns_of(*raw, "customers"), CUSTOMER_COLUMNS);
        QCOMPARE(columns_of(*raw, "projects"), QStringList({"id", "name", "color", "active"}));
        QCOMPARE(columns_of(*raw, "settings"), QStringList({"key", "value"}));

        auto seeds = raw->prepare("SELECT id, name, color, active FROM projects ORDER BY id");
        // Each row is flattened to "id name color active". The ids count too, since other tests
        // name a category by its number, such as 1 for Klantwerk and 3 for Administratie.
        const QStringList expected = {"1 Klantwerk #0f766e 1", "2 Overleg & voorbereiding #3b82f6 1",
                                      "3 Administratie #8b5cf6 1"};
        QStringList found;
        while (seeds->step())
            found << QStringLiteral("%1 %2 %3 %4")
                         .arg(seeds->integer(0))
                         .arg(seeds->text(1), seeds->text(2))
                         .arg(seeds->integer(3));
        QCOMPARE(found, expected);
        QCOMPARE(store.number("SELECT COUNT(*) FROM customers"), 0);
        QCOMPARE(store.number("SELECT COUNT(*) FROM entries"), 0);
        QCOMPARE(store.number("SELECT COUNT(*) FROM settings"), 0);
        // The index is found by the end of its SQL text, whatever its name. A partial index would
        // have a WHERE clause after the bracket and would not be counted.
        QCOMPARE(store.number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"
                              " AND sql LIKE '%ON entries (mobile_source_id)'"),
                 1);
    }

    void second_start_changes_nothing() {
        StoreFixture store;
        // The old store has to go first: make_unique runs before the assignment, so without this
        // reset both would be open on the file at once.
        store.db.reset();
        store.db = std::make_unique<Database>(db_path(), store.clock);
        auto raw = store.raw();
        QCOMPARE(columns_of(*raw, "entries"), ENTRY_COLUMNS);
        QCOMPARE(columns_of(*raw, "customers"), CUSTOMER_COLUMNS);
        // Still three: the seeds are not added a second time.
        QCOMPARE(store.number("SELECT COUNT(*) FROM projects"), 3);
    }

    void older_file_is_upgraded_in_place() {
        // The old file must exist before a Database first opens it, so this test lays out its own
        // folder instead of taking the fixture, which comes with an open store.
        QTemporaryDir folder;
        // This must precede app_dir() and db_path(), which read the variable to find the folder.
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        QVERIFY(QDir().mkpath(app_dir()));
        {
            // A file of an earlier version: entries know their client and billing, not the sender columns.
            sql::Connection old(db_path());
            // Both tables are new, so the inserted project and customer get id 1, and the entry
            // refers to them by that number. The enclosing block closes this connection before
            // Database opens the file.
            old.exec("CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE,"
                     " color TEXT NOT NULL DEFAULT '#0f766e', active INTEGER NOT NULL DEFAULT 1);"
                     "CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " name TEXT NOT NULL UNIQUE COLLATE NOCASE, active INTEGER NOT NULL DEFAULT 1);"
                     "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, project_id INTEGER NOT NULL,"
                     " work_date TEXT NOT NULL, start_time TEXT NOT NULL, end_time TEXT NOT NULL,"
                     " description TEXT NOT NULL, billable INTEGER NOT NULL DEFAULT 1, created_at TEXT NOT NULL,"
                     " customer_id INTEGER, billit_order_id INTEGER);"
                     "INSERT INTO projects (name) VALUES ('Werk');"
                     "INSERT INTO customers (name) VALUES ('Acme');"
                     "INSERT INTO entries (project_id, work_date, start_time, end_time, description, created_at,"
                     " customer_id, billit_order_id) VALUES (1, '2023-05-01', '09:00', '12:00', 'Oud werk',"
                     " '2023-05-01T12:00:00', 1, 77);");
        }
        FixedClock clock;
        Database db(db_path(), clock);
        // Opened after the Database constructor has returned, so it reads the schema as the
        // upgrade left it.
        sql::Connection raw(db_path());
        QCOMPARE(columns_of(raw, "entries"), ENTRY_COLUMNS);
        QCOMPARE(columns_of(raw, "customers"), CUSTOMER_COLUMNS);
        auto index = raw.prepare("SELECT COUNT(*) FROM sqlite_master WHERE name = 'entries_mobile_source_id'");
        QVERIFY(index->step());
        QCOMPARE(index->integer(0), 1);

        // A file that already has a category keeps just that one; the three seeds belong to a new
        // file.
        const auto projects = db.projects();
        QCOMPARE(projects.size(), std::size_t(1));
        QCOMPARE(projects[0].name, QStringLiteral("Werk"));

        const auto clients = db.customers();
        QCOMPARE(clients.size(), std::size_t(1));
        // For a client from before these columns, the list gives an empty text and a rate of 0, so
        // callers need no null check.
        QCOMPARE(clients[0].vat_number, QString(""));
        QCOMPARE(clients[0].hourly_rate_cents, 0);

        const auto rows = db.entries();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].description(), QStringLiteral("Oud werk"));
        QCOMPARE(rows[0].customer_name(), QStringLiteral("Acme"));
        // The order number from the old file survives, while the columns added by the upgrade stay
        // null for old rows and read as no value. An imported entry differs: its missing sender
        // texts are stored as empty.
        QCOMPARE(rows[0].billit_order_id(), std::optional<qint64>(77));
        QVERIFY(!rows[0].billed_at());
        QVERIFY(!rows[0].mobile_source_id());
        QVERIFY(!rows[0].mobile_employee_number());
    }

    void data_folder_follows_the_environment() {
        const QByteArray saved = qgetenv("LOCALAPPDATA");
        qunsetenv("LOCALAPPDATA");
        // Without the variable the data folder falls back to the home directory.
        QCOMPARE(app_dir(), QDir(QDir::homePath()).filePath("VedoRask"));
        // The folder need not exist, because only the text of the path is compared.
        qputenv("LOCALAPPDATA", "/some/where");
        QCOMPARE(db_path(), QStringLiteral("/some/where/VedoRask/vedo_rask.db"));
        qputenv("LOCALAPPDATA", saved);
    }

    void unusable_location_is_reported() {
        QTemporaryDir folder;
        // A plain file takes the place where the path below needs a directory, so creating the
        // folders fails on every platform.
        QFile blocker(folder.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FixedClock clock;
        // The folder cannot be made where a file stands.
        try {
            Database db(folder.filePath("file/VedoRask/vedo_rask.db"), clock);
            QFAIL("a store was opened below a file");
        } catch (const StoreError& error) {
            // The message has to name the location, so that a user can tell which path failed.
            QVERIFY(error.message().contains("VedoRask"));
        }
        // A file that is not a database.
        QFile junk(folder.filePath("junk.db"));
        // The content lacks the header of an SQLite file. SQLite notices this on the first read
        // and not on opening, so the constructor has to touch the content for the error to surface
        // there.
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY_THROWS_EXCEPTION(StoreError, Database(folder.filePath("junk.db"), clock));
    }

    void settings_store_text_and_forget() {
        StoreFixture store;
        Database& db = *store.db;
        QVERIFY(!db.get_setting("timer_started"));
        db.set_setting("timer_started", std::nullopt); // nothing to delete: no error
        // Values are kept as text: the number 5 comes back as "5".
        db.set_setting("timer_project", 5);
        QCOMPARE(db.get_setting("timer_project"), std::optional<QString>("5"));
        db.set_setting("app_language", QStringLiteral("en"));
        // A second write to the same key replaces the first value.
        db.set_setting("app_language", QStringLiteral("nl"));
        QCOMPARE(db.get_setting("app_language"), std::optional<QString>("nl"));
        // An empty text is a stored value and differs from a setting that is absent; only nullopt
        // removes one.
        db.set_setting("billit_party_id", QString(""));
        QCOMPARE(db.get_setting("billit_party_id"), std::optional<QString>(""));
        db.set_setting("timer_project", std::nullopt);
        QVERIFY(!db.get_setting("timer_project"));
        // Every write is committed at once: another connection sees it.
        auto raw = store.raw();
        auto query = raw->prepare("SELECT value FROM settings WHERE key = 'app_language'");
        QVERIFY(query->step());
        QCOMPARE(query->text(0), QStringLiteral("nl"));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"

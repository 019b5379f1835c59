// The store shared by several processes, as when a document is opened while the program runs: an import
// killed halfway leaves a sound file with whole entries and completes when run again, two instances that
// import the same document at once store each entry once, and a write waits for another instance's lock up
// to the busy time-out instead of failing at once. The other instances are real processes
// (store_process_child), not threads.
#include "store/backup_restore.h"
#include "store/backups.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/sqlite.h"
#include "support/fixed_clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString CHILD = QStringLiteral(STORE_PROCESS_CHILD);

// What one entry of a generated document must look like once stored.
struct ExpectedEntry {
    QString work_date, start_time, end_time, description, customer, category;
    int billable = 1;
};

// Writes hours documents of 100 entries each (the most one document holds) and remembers every entry.
// Entries name a few dozen clients and categories, so the import also creates those as it goes.
class Documents {
public:
    Documents(const QString& folder, const QString& prefix, int count) {
        for (int document = 0; document < count; ++document) {
            QByteArrayList entries;
            for (int n = 0; n < 100; ++n) {
                const QString id = QStringLiteral("%1-%2-%3").arg(prefix).arg(document).arg(n);
                ExpectedEntry entry;
                entry.work_date = QStringLiteral("2024-%1-%2")
                                      .arg(1 + document % 12, 2, 10, QLatin1Char('0'))
                                      .arg(1 + n % 28, 2, 10, QLatin1Char('0'));
                entry.start_time = QStringLiteral("%1:%2")
                                       .arg(7 + n % 9, 2, 10, QLatin1Char('0'))
                                       .arg(n % 4 * 15, 2, 10, QLatin1Char('0'));
                entry.end_time = QStringLiteral("%1:00").arg(17 + n % 5);
                entry.description =
                    QStringLiteral("Werk %1 — montage en afwerking van keuken nummer %2").arg(id).arg(n);
                entry.customer = QStringLiteral("Klant %1").arg((document * 7 + n) % 31);
                entry.category = QStringLiteral("Categorie %1").arg(n % 13);
                entry.billable = n % 5 == 0 ? 0 : 1;
                expected_.emplace(id, entry);
                entries << QStringLiteral(R"({"id":"%1","date":"%2","start":"%3","end":"%4","customer":"%5",)"
                                          R"("task":"%6","category":"%7","billable":%8})")
                               .arg(id, entry.work_date, entry.start_time, entry.end_time, entry.customer,
                                    entry.description, entry.category,
                                    entry.billable ? QStringLiteral("true") : QStringLiteral("false"))
                               .toUtf8();
            }
            paths_ << write(folder, QStringLiteral("%1-%2").arg(prefix).arg(document), entries);
            std::reverse(entries.begin(), entries.end());
            reversed_paths_ << write(folder, QStringLiteral("%1-%2-reversed").arg(prefix).arg(document), entries);
        }
    }

    const QStringList& paths() const { return paths_; }
    // The same documents with their entries in the opposite order.
    const QStringList& reversed_paths() const { return reversed_paths_; }
    int size() const { return static_cast<int>(expected_.size()); }
    const std::map<QString, ExpectedEntry>& expected() const { return expected_; }

private:
    static QString write(const QString& folder, const QString& name, const QByteArrayList& entries) {
        const QString path = QDir(folder).filePath(name + QStringLiteral(".tavimosto"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(R"({"version":2,"employeeName":"Sam","entries":[)" + entries.join(',') + "]}") < 0)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QStringList paths_;
    QStringList reversed_paths_;
    std::map<QString, ExpectedEntry> expected_;
};

// A child process on a disk of 64 kB mounted over `folder` for it alone (a mount namespace of its own, which
// ends with it), so that whatever it writes there finds the disk full. Nothing when this system cannot give
// a process such a disk (no user namespaces, not Linux).
std::unique_ptr<QProcess> start_child_on_small_disk(const QString& folder, const QStringList& arguments) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return nullptr;
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(unshare,
                 QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                             QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\""), folder, CHILD} +
                     arguments);
    if (!child->waitForStarted(10000))
        return nullptr;
    return child;
}

// Whether this system can give a child process a small disk of its own.
bool small_disks_possible(const QString& folder) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return false;
    QProcess probe;
    probe.start(unshare, {QStringLiteral("-rm"), QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
                          QStringLiteral("-o"), QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// A child process that has opened the store and waits for "go".
std::unique_ptr<QProcess> start_child(const QStringList& arguments) {
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(CHILD, arguments);
    if (!child->waitForStarted(10000))
        return nullptr;
    return child;
}

// Reads the child's next line, waiting up to `timeout_ms`; empty when none came.
QByteArray next_line(QProcess& child, int timeout_ms = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!child.canReadLine()) {
        if (timer.elapsed() > timeout_ms || (child.state() == QProcess::NotRunning && !child.canReadLine()))
            return QByteArray();
        child.waitForReadyRead(100);
    }
    return child.readLine().trimmed();
}

// The sum of the counts in the "stored <count>" lines a finished import child printed.
int stored_count(QProcess& child) {
    int total = 0;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("stored "))
            total += line.mid(7).trimmed().toInt();
    }
    return total;
}

qint64 count_entries(sql::Connection& connection) {
    auto query = connection.query("SELECT count(*) FROM entries");
    query->step();
    return query->integer(0);
}

// "none", "hot" (SQLite rolls it back on the next read: it is not empty and begins with its header) or
// "not hot" (begun but not yet in force: the database file was not written).
QString journal_state(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QStringLiteral("none");
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    const QByteArray first = file.read(1);
    return !first.isEmpty() && first[0] != 0 ? QStringLiteral("hot") : QStringLiteral("not hot");
}

QString integrity(const QString& path) {
    sql::Connection connection(path);
    auto check = connection.prepare("PRAGMA integrity_check");
    QStringList problems;
    while (check->step())
        problems << check->text(0);
    return problems.join(QLatin1Char('\n'));
}

} // namespace

class TestStoreProcesses : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    FixedClock clock_;

    // Opens the store as the program does and checks every imported entry against its document: all its
    // values are there, or it is not there at all; no id is stored twice. Gives the number stored.
    int check_whole_entries(const Documents& documents) {
        Database db(db_path(), clock_);
        QSet<QString> seen;
        for (const EntryRow& row : db.entries()) {
            if (!row.mobile_source_id())
                continue;
            const QString id = *row.mobile_source_id();
            const auto found = documents.expected().find(id);
            if (found == documents.expected().end())
                continue;
            if (seen.contains(id)) {
                qWarning("entry %s is stored twice", qPrintable(id));
                return -1;
            }
            seen.insert(id);
            const ExpectedEntry& entry = found->second;
            const bool whole = row.work_date() == entry.work_date && row.start_time() == entry.start_time &&
                               row.end_time() == entry.end_time && row.description() == entry.description &&
                               row.customer_name() == entry.customer && row.project_name() == entry.category &&
                               row.billable == entry.billable && row.mobile_employee() == QStringLiteral("Sam") &&
                               row.mobile_company() == QString() && !row.created_at().isEmpty();
            if (!whole) {
                qWarning("entry %s is not stored whole: %s %s-%s %s / %s / %s", qPrintable(id),
                         qPrintable(row.work_date()), qPrintable(row.start_time()), qPrintable(row.end_time()),
                         qPrintable(row.description()), qPrintable(row.customer_name()),
                         qPrintable(row.project_name()));
                return -1;
            }
        }
        return static_cast<int>(seen.size());
    }

    // Starts an import of all documents and kills it (SIGKILL) once at least `kill_at` entries are in the
    // store, watched through a connection of our own, at a moment when it is writing: its rollback journal
    // exists, or with `in_commit` is hot (the database file itself is being written). Gives how many entries
    // the store held just before, or -1 when the import could not be killed in the middle.
    qint64 import_and_kill(const Documents& documents, qint64 kill_at, bool in_commit) {
        auto child = start_child(QStringList{QStringLiteral("import")} + documents.paths());
        if (!child || next_line(*child) != "ready")
            return -1;
        const QString journal = db_path() + QStringLiteral("-journal");
        sql::Connection watcher(db_path());
        child->write("go\n");
        child->waitForBytesWritten(10000);
        qint64 count = 0;
        while (child->state() != QProcess::NotRunning) {
            if (count < kill_at) {
                try {
                    count = count_entries(watcher);
                } catch (const StoreError& error) {
                    // The import's commits can keep a reader out for a while; the watcher just looks again.
                    if (!error.is_busy())
                        throw;
                    continue;
                }
            }
            const QString state = count >= kill_at ? journal_state(journal) : QString();
            if (in_commit ? state == QLatin1String("hot") : state == QLatin1String("not hot")) {
                child->kill();
                break;
            }
            child->waitForFinished(count >= kill_at ? 0 : 1);
        }
        child->waitForFinished(10000);
        if (child->exitStatus() != QProcess::CrashExit) {
            qWarning("the import ended before it could be killed (%lld entries)", count);
            return -1;
        }
        return count;
    }

    // Adds `count` entries with descriptions long enough to fill a few hundred pages.
    void fill_store(int count) {
        Database db(db_path(), clock_);
        sql::Transaction batch = db.write_batch();
        for (int i = 0; i < count; ++i)
            db.add_entry(EntryValues{std::nullopt, 1,
                                     QStringLiteral("2024-05-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("09:00"), QStringLiteral("10:00"),
                                     QStringLiteral("Werk %1 — ").arg(i) + QString(200, u'x'), 1});
        batch.commit();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY2(QFile::exists(CHILD), qPrintable(CHILD));
    }

    void init() {
        // Every test starts with a new, empty data folder.
        const QString data = QDir(folder_.path())
                                 .filePath(QString::fromLatin1(QTest::currentTestFunction()) +
                                           QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(data));
        qputenv("LOCALAPPDATA", QDir::toNativeSeparators(data).toUtf8());
        Database created(db_path(), clock_);
    }

    void killed_import_leaves_whole_entries_and_completes_when_run_again() {
        const Documents documents(folder_.path(), QStringLiteral("crash"), 20);
        const int total = documents.size();

        // Killed while it was writing: once while the entries of a document were being stored, once while
        // they were being committed to the file. The journal the killed writer left tells which it was: it
        // is hot once the commit has begun (SQLite then rolls the file back on the next read); before that
        // the file itself is untouched. A kill that came a moment too late is checked all the same and tried
        // again.
        const QString journal = db_path() + QStringLiteral("-journal");
        qint64 kill_at = total / 10;
        for (const QString& wanted : {QStringLiteral("not hot"), QStringLiteral("hot")}) {
            bool landed = false;
            for (int attempt = 0; attempt < 8 && !landed; ++attempt) {
                const qint64 before_kill = import_and_kill(documents, kill_at, wanted == QLatin1String("hot"));
                if (before_kill < 0) {
                    // The whole import finished before the watcher caught it writing (a fast machine, or
                    // the scheduler): start again from an empty store and try once more.
                    QVERIFY(QFile::remove(db_path()));
                    QFile::remove(journal);
                    Database created(db_path(), clock_);
                    continue;
                }
                QVERIFY2(before_kill >= kill_at, "the import was not killed halfway");
                const QString left = journal_state(journal);
                landed = left == wanted;
                QCOMPARE(integrity(db_path()), QStringLiteral("ok"));
                QVERIFY(journal_state(journal) != QLatin1String("hot"));
                const int whole = check_whole_entries(documents);
                QVERIFY2(whole >= before_kill && whole < total, qPrintable(QString::number(whole)));
                qInfo("killed with %d of %d entries stored, all whole; journal left: %s", whole, total,
                      qPrintable(left));
                kill_at = 0;
            }
            QVERIFY2(landed, qPrintable(QStringLiteral("no kill left a journal that is ") + wanted));
        }

        const int stored_before = check_whole_entries(documents);
        auto child = start_child(QStringList{QStringLiteral("import")} + documents.paths());
        QVERIFY(child);
        QCOMPARE(next_line(*child), QByteArray("ready"));
        child->write("go\n");
        QVERIFY(child->waitForFinished(300000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
        QCOMPARE(stored_count(*child), total - stored_before);

        QCOMPARE(integrity(db_path()), QStringLiteral("ok"));
        QCOMPARE(check_whole_entries(documents), total);
        sql::Connection connection(db_path());
        QCOMPARE(count_entries(connection), qint64(total));
    }

    void killed_backup_is_never_listed_and_the_next_start_makes_it() {
        fill_store(3000);
        auto child = start_child({QStringLiteral("daily"), QStringLiteral("20")});
        QVERIFY(child);
        QCOMPARE(next_line(*child), QByteArray("ready"));
        child->write("go\n");
        QCOMPARE(next_line(*child), QByteArray("copying"));
        child->kill(); // SIGKILL
        QVERIFY(child->waitForFinished(10000));

        const QString folder = backup_folder(db_path());
        QVERIFY(!QDir(folder).entryList({"*.part"}, QDir::Files).isEmpty()); // it was cut short
        QCOMPARE(list_backups(folder).size(), std::size_t(0));
        QCOMPARE(integrity(db_path()), QStringLiteral("ok"));

        // The next start: the store opens, the day's backup is made whole and the remains are gone.
        Database db(db_path(), clock_);
        QCOMPARE(db.entries().size(), std::size_t(3000));
        const BackupOutcome made = make_backup(db.connection().handle(), db_path(), BackupKind::daily, clock_.now());
        QVERIFY(!made.failure);
        QCOMPARE(list_backups(folder).size(), std::size_t(1));
        QCOMPARE(inspect_backup(made.path, true).entries, qint64(3000));
        QCOMPARE(QDir(folder).entryList({"*.part*"}, QDir::Files), QStringList{});
    }

    void killed_restore_leaves_the_store_as_it_was() {
        fill_store(500);
        QString backup;
        {
            Database db(db_path(), clock_);
            backup = make_backup(db.connection().handle(), db_path(), BackupKind::daily, clock_.now()).path;
            QVERIFY(!backup.isEmpty());
        }
        fill_store(2500); // 3000 now; the backup holds 500
        auto child = start_child({QStringLiteral("restore"), backup, QStringLiteral("20")});
        QVERIFY(child);
        QCOMPARE(next_line(*child), QByteArray("ready"));
        child->write("go\n");
        QCOMPARE(next_line(*child), QByteArray("copying"));
        child->kill();
        QVERIFY(child->waitForFinished(10000));

        QCOMPARE(integrity(db_path()), QStringLiteral("ok"));
        {
            sql::Connection connection(db_path());
            QCOMPARE(count_entries(connection), qint64(3000));
        }
        Database db(db_path(), clock_);
        QCOMPARE(db.entries().size(), std::size_t(3000));
        // Only whole backups are listed: the one restored from and the copy of the store made before.
        for (const BackupFile& file : list_backups(backup_folder(db_path())))
            QCOMPARE(inspect_backup(file.path, true).sound, std::optional<bool>(true));

        // Run to its end, the same restore gives the backup's rows.
        auto again = start_child({QStringLiteral("restore"), backup, QStringLiteral("0")});
        QVERIFY(again);
        QCOMPARE(next_line(*again), QByteArray("ready"));
        again->write("go\n");
        QVERIFY(again->waitForFinished(60000));
        QCOMPARE(again->exitCode(), 0);
        QVERIFY(again->readAllStandardOutput().trimmed().endsWith(
            QByteArray::number(static_cast<int>(RestoreOutcome::restored))));
        QCOMPARE(db.entries().size(), std::size_t(500));
    }

    // A disk that fills up while the day's backup, a restore's backup of the current data or a CSV export is
    // written: each names the full disk (SQLite's handles said "not an error" here, Qt "Unknown error"), and
    // the store stays as it was.
    void a_full_disk_is_named_data() {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("day's backup") << "daily" << QByteArray("failed de schijf is vol");
        QTest::newRow("restore") << "restore"
                                 << QByteArray::number(static_cast<int>(RestoreOutcome::not_backed_up)) +
                                        " de schijf is vol";
        QTest::newRow("CSV export") << "export" << QByteArray("failed de schijf is vol");
    }
    void a_full_disk_is_named() {
        QFETCH(QString, work);
        QFETCH(QByteArray, expected);
        const QString data = QFileInfo(db_path()).absolutePath();
        const QString small =
            QDir(data).filePath(work == "export" ? QStringLiteral("export") : QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(small));
        if (!small_disks_possible(small))
            QSKIP("this system cannot mount a small disk for a child process (no unshare or user namespaces)");
        fill_store(1000); // some 300 kB: more than the small disk holds

        QStringList arguments{QStringLiteral("daily"), QStringLiteral("0")};
        if (work == "restore") {
            // The backup to restore lies beside the store; the backups folder is the full disk.
            Database db(db_path(), clock_);
            const BackupOutcome made =
                make_backup(db.connection().handle(), db_path(), BackupKind::daily, clock_.now());
            QVERIFY(!made.failure);
            const QString aside = QDir(data).filePath(QStringLiteral("aside.db"));
            QVERIFY(QFile::rename(made.path, aside));
            arguments = {QStringLiteral("restore"), aside, QStringLiteral("0")};
        } else if (work == "export") {
            arguments = {QStringLiteral("export"), QDir(small).filePath(QStringLiteral("uren.csv"))};
        }
        auto child = start_child_on_small_disk(small, arguments);
        QVERIFY(child);
        QCOMPARE(next_line(*child), QByteArray("ready"));
        child->write("go\n");
        QByteArray line = next_line(*child);
        while (line == "copying")
            line = next_line(*child);
        QCOMPARE(line, expected);
        QVERIFY(child->waitForFinished(30000));
        QCOMPARE(child->exitCode(), 0);

        QCOMPARE(integrity(db_path()), QStringLiteral("ok"));
        sql::Connection connection(db_path());
        QCOMPARE(count_entries(connection), qint64(1000));
    }

    void two_instances_starting_on_one_day_make_one_daily_backup() {
        fill_store(1000);
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < 2; ++i) {
            children.push_back(start_child({QStringLiteral("daily"), QStringLiteral("2")}));
            QVERIFY(children.back());
            QCOMPARE(next_line(*children.back()), QByteArray("ready"));
        }
        for (auto& child : children)
            child->write("go\n");
        QStringList outcomes;
        for (auto& child : children) {
            QVERIFY(child->waitForFinished(60000));
            QCOMPARE(child->exitCode(), 0);
            outcomes << QString::fromLatin1(child->readAllStandardOutput().trimmed().split('\n').last());
        }
        outcomes.sort();
        QCOMPARE(outcomes, (QStringList{"made", "skipped"}));
        QCOMPARE(list_backups(backup_folder(db_path())).size(), std::size_t(1));
    }

    void two_processes_import_the_same_document_once_data() {
        QTest::addColumn<bool>("opposite_order");
        QTest::newRow("same order") << false;
        // Each entry of the second half is reached by both at about the same moment.
        QTest::newRow("opposite order") << true;
    }
    void two_processes_import_the_same_document_once() {
        QFETCH(bool, opposite_order);
        // A few rounds, each with a new document, so that the two imports overlap in different ways.
        for (int round = 0; round < 5; ++round) {
            const Documents document(folder_.path(), QStringLiteral("race%1%2").arg(opposite_order).arg(round), 1);
            auto first = start_child({QStringLiteral("import"), document.paths().front()});
            auto second = start_child({QStringLiteral("import"),
                                       opposite_order ? document.reversed_paths().front() : document.paths().front()});
            QVERIFY(first && second);
            QCOMPARE(next_line(*first), QByteArray("ready"));
            QCOMPARE(next_line(*second), QByteArray("ready"));
            // Sent out at once: QProcess would otherwise pass the second "go" on only while waiting for that
            // child, after the first one is done.
            first->write("go\n");
            second->write("go\n");
            QVERIFY(first->waitForBytesWritten(10000) && second->waitForBytesWritten(10000));
            QVERIFY(first->waitForFinished(120000));
            QVERIFY(second->waitForFinished(120000));
            QCOMPARE(first->exitCode(), 0);
            QCOMPARE(second->exitCode(), 0);

            const int by_first = stored_count(*first);
            const int by_second = stored_count(*second);
            QCOMPARE(by_first + by_second, 100);
            qInfo("round %d: the first instance stored %d entries, the second %d", round, by_first, by_second);
            QCOMPARE(check_whole_entries(document), 100);
        }
        sql::Connection connection(db_path());
        QCOMPARE(count_entries(connection), qint64(500));
        QCOMPARE(integrity(db_path()), QStringLiteral("ok"));
    }

    void write_waits_for_another_instance_data() {
        QTest::addColumn<int>("timeout_ms");
        QTest::addColumn<int>("hold_ms");
        QTest::addColumn<bool>("in_transaction");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("single statement, lock let go in time") << 1000 << 600 << false << true;
        QTest::newRow("immediate transaction, lock let go in time") << 1000 << 600 << true << true;
        QTest::newRow("single statement, lock kept past the time-out") << 1000 << 4000 << false << false;
        QTest::newRow("immediate transaction, lock kept past the time-out") << 1000 << 4000 << true << false;
        // The program's own time-out.
        QTest::newRow("default time-out") << int(sql::DEFAULT_BUSY_TIMEOUT.count()) << 9000 << false << false;
    }
    void write_waits_for_another_instance() {
        QFETCH(int, timeout_ms);
        QFETCH(int, hold_ms);
        QFETCH(bool, in_transaction);
        QFETCH(bool, succeeds);
        const std::chrono::milliseconds timeout(timeout_ms);
        std::optional<Database> store;
        if (timeout == sql::DEFAULT_BUSY_TIMEOUT)
            store.emplace(db_path(), clock_); // as the program opens it
        else
            store.emplace(db_path(), clock_, timeout);
        Database& db = *store;

        auto holder = start_child({QStringLiteral("hold"), QString::number(hold_ms)});
        QVERIFY(holder);
        QCOMPARE(next_line(*holder), QByteArray("ready"));
        holder->write("go\n");
        QCOMPARE(next_line(*holder), QByteArray("holding"));

        // Either a single statement or an immediate transaction (the import's check-then-insert).
        auto write = [&db, in_transaction] {
            if (in_transaction)
                db.ensure_project(QStringLiteral("Wachten"));
            else
                db.set_setting(QStringLiteral("app_language"), QStringLiteral("en"));
        };
        auto written = [&db, in_transaction] {
            if (in_transaction)
                return db.projects().back().name == QStringLiteral("Wachten");
            return db.get_setting(QStringLiteral("app_language")) == QStringLiteral("en");
        };

        // The lock is held from here; the write blocks until it is let go or the time-out passes.
        QElapsedTimer timer;
        timer.start();
        std::optional<StoreError> failure;
        try {
            write();
        } catch (const StoreError& error) {
            failure = error;
        }
        const qint64 waited = timer.elapsed();

        if (succeeds) {
            // The holder commits and ends by itself.
            QVERIFY(holder->waitForFinished(10000));
            QCOMPARE(holder->exitStatus(), QProcess::NormalExit);
            QCOMPARE(holder->exitCode(), 0);
            QVERIFY2(!failure, failure ? failure->what() : "");
            // It waited for the holder (which took the lock a moment before the clock started) instead of
            // failing at once.
            QVERIFY2(waited >= hold_ms - 300 && waited < timeout_ms, qPrintable(QString::number(waited)));
            QVERIFY(written());
            qInfo("waited %lld ms for a lock held %d ms", waited, hold_ms);
        } else {
            holder->kill();
            holder->waitForFinished(10000);
            QVERIFY2(failure, "the write did not fail although the lock was kept");
            QVERIFY2(failure->is_busy(), failure->what());
            QVERIFY2(waited >= timeout_ms - 200 && waited < timeout_ms + 3000, qPrintable(QString::number(waited)));
            qInfo("gave up after %lld ms: %s", waited, failure->what());
            QVERIFY(!written());
            // Once the other instance is gone, the same write goes through.
            write();
            QVERIFY(written());
        }
    }
};

QTEST_GUILESS_MAIN(TestStoreProcesses)
#include "test_store_processes.moc"

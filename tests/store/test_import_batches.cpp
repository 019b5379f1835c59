// Imports kept as batches: the batch of a message and of a document, the list of imported entries after a
// restart (last stored first, the last 30 days, older imports without a batch), and undoing an import that
// was partly billed and edited.
#include "incoming/hours_reader.h"
#include "invoicing/draft_invoice.h"
#include "store/billed.h"
#include "store/import_batches.h"
#include "store/report_figures.h"
#include "support/store_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QByteArray payload(const QString& worker, const QStringList& ids, const QString& customer = QStringLiteral("Acme"),
                   const QString& category = QStringLiteral("Montage")) {
    QByteArrayList entries;
    for (const QString& id : ids)
        entries << QStringLiteral(R"({"id":"%1","date":"2024-06-03","start":"09:00","end":"11:30",)"
                                  R"("customer":"%2","task":"Taak %1","category":"%3"})")
                       .arg(id, customer, category)
                       .toUtf8();
    return QStringLiteral(R"({"version":2,"employeeName":"%1","entries":[)").arg(worker).toUtf8() + entries.join(',') +
           "]}";
}

QString message(const QByteArray& json) {
    return QStringLiteral("VEDO_RASK_DATA:") +
           QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString document(const QTemporaryDir& folder, const QString& name, const QByteArray& json) {
    const QString path = folder.filePath(name + QStringLiteral(".tavimosto"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList tasks(const std::vector<ImportedEntry>& rows) {
    QStringList list;
    for (const ImportedEntry& row : rows)
        list << row.description;
    return list;
}

QStringList stored_descriptions(Database& db) {
    QStringList list;
    for (const EntryRow& row : db.entries())
        list << row.description();
    list.sort();
    return list;
}

std::optional<qint64> entry_id(Database& db, const QString& description) {
    for (const EntryRow& row : db.entries()) {
        if (row.description() == description)
            return row.id;
    }
    return std::nullopt;
}

} // namespace

class TestImportBatches : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void imports_are_listed_after_a_restart() {
        StoreFixture store;
        QTemporaryDir files;
        // An entry imported before imports were kept: it has a sender's id but no batch.
        store.clock.set(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        {
            auto raw = store.raw();
            raw->exec("INSERT INTO entries (project_id, work_date, start_time, end_time, description, billable,"
                      " created_at, mobile_source_id, mobile_employee) VALUES (1, '2024-05-19', '08:00', '09:00',"
                      " 'Taak oud', 1, '2024-05-20T08:00:00', 'oud', 'Piet'),"
                      " (1, '2024-04-01', '08:00', '09:00', 'Taak te oud', 1, '2024-04-01T08:00:00', 'ouder', 'Piet')");
        }
        store.clock.set(QDateTime(QDate(2024, 6, 3), QTime(10, 0)));
        QCOMPARE(import_hours_message(*store.db, message(payload("Jan", {"m1", "m2"}))).stored.size(), std::size_t(2));
        store.clock.set(QDateTime(QDate(2024, 6, 4), QTime(16, 30)));
        QCOMPARE(
            import_hours_document(*store.db, document(files, "week", payload("Sam", {"d1", "d2", "d3"}))).stored.size(),
            std::size_t(3));
        // Nothing new: no batch.
        QCOMPARE(import_hours_message(*store.db, message(payload("Jan", {"m1"}))).stored.size(), std::size_t(0));
        // Entries typed by the user are no imports.
        store.db->add_entry(store.entry("2024-06-04", "08:00", "09:00", "Eigen werk"));

        // The next start.
        store.db.reset();
        store.clock.set(QDateTime(QDate(2024, 6, 5), QTime(8, 0)));
        store.db = std::make_unique<Database>(db_path(), store.clock);
        const QString since = timestamp_text(store.clock.now().addDays(-30));
        const std::vector<ImportedEntry> rows = imported_entries(*store.db, since);
        QCOMPARE(tasks(rows), (QStringList{"Taak d3", "Taak d2", "Taak d1", "Taak m2", "Taak m1", "Taak oud"}));
        QCOMPARE(rows[0].source, std::optional<ImportSource>(ImportSource::document));
        QCOMPARE(rows[0].employee, QStringLiteral("Sam"));
        QCOMPARE(rows[0].customer, QStringLiteral("Acme"));
        QCOMPARE(rows[0].category, QStringLiteral("Montage"));
        QCOMPARE(rows[0].batch_count, 3);
        QCOMPARE(rows[0].imported_at, QStringLiteral("2024-06-04T16:30:00"));
        QCOMPARE(rows[3].source, std::optional<ImportSource>(ImportSource::message));
        QCOMPARE(rows[3].batch_count, 2);
        QVERIFY(rows[0].batch_id != rows[3].batch_id);
        QCOMPARE(rows[5].batch_id, std::optional<qint64>());
        QCOMPARE(rows[5].imported_at, QStringLiteral("2024-05-20T08:00:00"));

        auto raw = store.raw();
        auto batches = raw->prepare("SELECT source_kind, sender, entry_count FROM import_batches ORDER BY id");
        QStringList kept;
        while (batches->step())
            kept << batches->text(0) + " " + batches->text(1) + " " + batches->text(2);
        QCOMPARE(kept, (QStringList{"message Jan 2", "document Sam 3"}));
    }

    // The list is read in two halves (by batch and by the entry's own time); it must hold exactly the entries
    // of the one plain query over every imported entry, in the same order, whatever the batches and times.
    void listed_imports_match_the_plain_query() {
        StoreFixture store;
        {
            auto raw = store.raw();
            raw->exec("INSERT INTO import_batches (id, imported_at, source_kind, sender, entry_count, undone_at) VALUES"
                      " (1, '2024-06-01T10:00:00', 'message', 'Jan', 2, NULL),"
                      " (2, '2024-04-01T10:00:00', 'document', 'Sam', 2, NULL),"
                      " (3, '2024-06-02T10:00:00', 'document', 'Sam', 1, '2024-06-03T10:00:00');"
                      "INSERT INTO entries (id, project_id, work_date, start_time, end_time, description, created_at,"
                      " mobile_source_id, mobile_employee) VALUES"
                      // recent batch; entry made long before (imported_at counts)
                      " (1, 1, '2024-06-01', '08:00', '09:00', 'a', '2024-01-01T00:00:00', 'a', 'Jan'),"
                      " (2, 1, '2024-06-01', '09:00', '10:00', 'b', '2024-06-01T10:00:00', 'b', 'Jan'),"
                      // old batch; entry made recently (imported_at counts: not listed)
                      " (3, 1, '2024-04-01', '08:00', '09:00', 'c', '2024-06-02T00:00:00', 'c', 'Sam'),"
                      " (4, 1, '2024-04-01', '09:00', '10:00', 'd', '2024-04-01T10:00:00', 'd', 'Sam'),"
                      // without batch: recent, old, exactly at the limit, a number (stored as text) as time
                      " (5, 1, '2024-05-30', '08:00', '09:00', 'e', '2024-05-30T00:00:00', 'e', 'Piet'),"
                      " (6, 1, '2024-03-01', '08:00', '09:00', 'f', '2024-03-01T00:00:00', 'f', 'Piet'),"
                      " (7, 1, '2024-05-05', '08:00', '09:00', 'g', '2024-05-06T12:00:00', 'g', 'Piet'),"
                      " (8, 1, '2024-05-05', '08:00', '09:00', 'h', 20240601, 'h', 'Piet'),"
                      // a link to a batch that is gone: the entry's own time counts
                      " (9, 1, '2024-06-01', '08:00', '09:00', 'i', '2024-06-01T00:00:00', 'i', 'Piet'),"
                      " (10, 1, '2024-06-01', '08:00', '09:00', 'j', '2023-06-01T00:00:00', 'j', 'Piet'),"
                      // typed by the user (no sender's id), in a batch or not
                      " (11, 1, '2024-06-01', '08:00', '09:00', 'k', '2024-06-01T00:00:00', NULL, NULL),"
                      " (12, 1, '2024-06-01', '08:00', '09:00', 'l', '2024-06-01T00:00:00', NULL, NULL),"
                      // an undone batch is still listed
                      " (13, 1, '2024-06-02', '08:00', '09:00', 'm', '2024-06-02T10:00:00', 'm', 'Sam');"
                      "INSERT INTO import_batch_entries (entry_id, batch_id) VALUES"
                      " (1, 1), (2, 1), (3, 2), (4, 2), (9, 99), (10, 98), (12, 1), (13, 3)");
        }
        const QString since = QStringLiteral("2024-05-06T12:00:00");
        auto raw = store.raw();
        auto plain = raw->prepare(
            "SELECT e.description FROM entries e"
            " LEFT JOIN import_batch_entries l ON l.entry_id = e.id LEFT JOIN import_batches b ON b.id = l.batch_id"
            " WHERE e.mobile_source_id IS NOT NULL AND COALESCE(b.imported_at, e.created_at) >= ? ORDER BY e.id DESC");
        plain->bind_at(1, since);
        QStringList expected;
        while (plain->step())
            expected << plain->text(0);
        QCOMPARE(expected, (QStringList{"m", "i", "h", "g", "e", "b", "a"}));
        QCOMPARE(tasks(imported_entries(*store.db, since)), expected);
    }

    // An order id of NULL, '', 0 or '0' means "not billed" everywhere: undoing the import removes the entry and
    // counts it so, the draft takes it, the reports count it as not billed, a stamp may still put it on a
    // draft. Any other number is billed everywhere.
    void one_rule_for_billed_everywhere_data() {
        QTest::addColumn<QString>("order_id"); // as SQL
        QTest::addColumn<bool>("billed");
        QTest::newRow("NULL") << "NULL" << false;
        QTest::newRow("empty text") << "''" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("'0'") << "'0'" << false;
        QTest::newRow("815") << "815" << true;
        QTest::newRow("'815'") << "'815'" << true;
    }
    void one_rule_for_billed_everywhere() {
        QFETCH(QString, order_id);
        QFETCH(bool, billed);
        StoreFixture store;
        const std::optional<qint64> client = store.db->ensure_customer("Acme");
        QCOMPARE(import_hours_message(*store.db, message(payload("Sam", {"a", "b"}))).stored.size(), std::size_t(2));
        store.raw()->exec(QStringLiteral("UPDATE entries SET billit_order_id = %1 WHERE mobile_source_id = 'a'")
                              .arg(order_id)
                              .toUtf8()
                              .constData());
        const qint64 a = *entry_id(*store.db, "Taak a");

        const std::optional<EntryRow> row = store.db->entry(a);
        QCOMPARE(is_billed(row->billit_order_id()), billed);
        const std::vector<EntryRow> draft = draft_entries(*client, store.db->entries());
        QCOMPARE(draft.size(), std::size_t(billed ? 1 : 2));
        const std::vector<ClientMonthMinutes> month = month_clients(*store.db, QDate(2024, 6, 1), People{});
        QCOMPARE(month.size(), std::size_t(1));
        QCOMPARE(month[0].billed_minutes, billed ? 150 : 0);

        const qint64 batch = *imported_entries(*store.db, "2024-01-01T00:00:00").front().batch_id;
        const BatchUndo preview = preview_import_undo(*store.db, batch);
        QCOMPARE(preview.removed, billed ? 1 : 2);
        QCOMPARE(preview.kept_billed, billed ? 1 : 0);
        QCOMPARE(preview.changed, 0);
        QCOMPARE(undo_import_batch(*store.db, batch, store.clock).removed, preview.removed);
        QCOMPARE(store.db->entry(a).has_value(), billed);
    }

    void undo_removes_only_unbilled_entries() {
        StoreFixture store;
        QTemporaryDir files;
        const QString path = document(files, "uren", payload("Sam", {"a", "b", "c", "d"}, "Nieuwe klant", "Tegelwerk"));
        QCOMPARE(import_hours_document(*store.db, path).stored.size(), std::size_t(4));
        // The same document again stores nothing and makes no batch.
        QCOMPARE(import_hours_document(*store.db, path).stored.size(), std::size_t(0));

        // One entry billed, one edited, one billed and edited.
        const qint64 a = *entry_id(*store.db, "Taak a"), b = *entry_id(*store.db, "Taak b"),
                     c = *entry_id(*store.db, "Taak c");
        store.db->mark_entries_billed({a, c}, 4711);
        const EntryRow edited = *store.db->entry(b);
        store.db->update_entry(b, EntryValues{edited.customer_id(), edited.project_id, edited.work_date(), "10:00",
                                              "12:00", "Taak b, aangepast", 0});
        const EntryRow edited_c = *store.db->entry(c);
        store.db->update_entry(c, EntryValues{edited_c.customer_id(), edited_c.project_id, edited_c.work_date(),
                                              "08:00", "09:00", "Taak c, aangepast", 1});
        store.db->add_entry(store.entry("2024-06-04", "08:00", "09:00", "Eigen werk"));

        const std::vector<ImportedEntry> listed = imported_entries(*store.db, "2024-01-01T00:00:00");
        QVERIFY(listed.front().batch_id);
        const qint64 batch = *listed.front().batch_id;
        const BatchUndo preview = preview_import_undo(*store.db, batch);
        QCOMPARE(preview.removed, 2);
        QCOMPARE(preview.kept_billed, 2);
        QCOMPARE(preview.changed, 1); // b; c was changed too, but stays
        const std::optional<ImportBatchSummary> summary = import_batch_summary(*store.db, batch);
        QVERIFY(summary);
        QCOMPARE(summary->sender, QStringLiteral("Sam"));
        QCOMPARE(summary->source, ImportSource::document);
        QCOMPARE(summary->entry_count, 4);
        QCOMPARE(summary->imported_at, store.clock.timestamp());
        const BatchUndo done = undo_import_batch(*store.db, batch, store.clock);
        QCOMPARE(done.removed, 2);
        QCOMPARE(done.kept_billed, 2);
        QCOMPARE(stored_descriptions(*store.db), (QStringList{"Eigen werk", "Taak a", "Taak c, aangepast"}));
        // The client and category the import made stay.
        bool client = false;
        for (const ClientRow& row : store.db->customers())
            client = client || row.name == "Nieuwe klant";
        QVERIFY(client);
        QVERIFY(store.db->ensure_project("Tegelwerk") > 3);

        // The billed ones stay listed under the undone import; undoing again removes nothing more.
        const std::vector<ImportedEntry> after = imported_entries(*store.db, "2024-01-01T00:00:00");
        QCOMPARE(tasks(after), (QStringList{"Taak c, aangepast", "Taak a"}));
        QVERIFY(after[0].undone);
        QCOMPARE(undo_import_batch(*store.db, batch, store.clock).removed, 0);

        // The undone import can be imported again: what was removed comes back, the billed entries are kept once.
        const HoursImport again = import_hours_document(*store.db, path);
        QCOMPARE(again.stored.size(), std::size_t(2));
        QCOMPARE(stored_descriptions(*store.db),
                 (QStringList{"Eigen werk", "Taak a", "Taak b", "Taak c, aangepast", "Taak d"}));
        QCOMPARE(imported_entries(*store.db, "2024-01-01T00:00:00").size(), std::size_t(4));
    }
};

QTEST_GUILESS_MAIN(TestImportBatches)
#include "test_import_batches.moc"

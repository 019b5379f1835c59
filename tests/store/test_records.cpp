// Clients and categories: listing order, find-or-create, deletion and the uniqueness rules.
#include "core/palette.h"
#include "support/store_fixture.h"

#include <QTest>
#include <functional>

namespace {
// Reads through db.customers(), so a deactivated client is missing here while client() below still
// finds its row. The names stay in the order the store returned, which is what the ordering tests
// compare.
QStringList client_names(Database& db) {
    QStringList names;
    for (const ClientRow& client : db.customers())
        names << client.name;
    return names;
}

QStringList category_names(Database& db) {
    QStringList names;
    for (const CategoryRow& category : db.projects())
        names << category.name;
    return names;
}

// Opens a second connection to the file of the store and reads the row there, so the tests see
// what was really written and committed, hidden clients included. The columns are looked up by
// name, so their order in the table does not matter.
ClientRow client(Database&, qint64 id) {
    auto connection = sql::Connection(db_path());
    auto query = connection.prepare("SELECT * FROM customers WHERE id = " + std::to_string(id));
    // Without a row the result has active -1, which the deletion tests use to tell a removed
    // client (-1) from a deactivated one (0).
    if (!query->step())
        return ClientRow{0, QString(), -1, QString(), QString(), 0};
    return ClientRow{query->integer(query->column("id")),          query->text(query->column("name")),
                     int(query->integer(query->column("active"))), query->text(query->column("vat_number")),
                     query->text(query->column("email")),          query->integer(query->column("hourly_rate_cents"))};
}

// Passes when the action throws a StoreError that reports a uniqueness violation. QFAIL and
// QVERIFY2 return from this helper and not from the test, so after a failure the calling test
// still runs its next lines.
void expect_unique_violation(const std::function<void()>& action) {
    try {
        action();
        QFAIL("no uniqueness error");
    } catch (const StoreError& error) {
        QVERIFY2(error.is_unique_violation(), qPrintable(error.message()));
    }
}
} // namespace

// Each slot builds its own StoreFixture and so starts with no clients and three categories. The
// tests count on the ids of those: Klantwerk is 1, Overleg & voorbereiding 2 and Administratie 3.
class TestRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lists_are_ordered_by_sqlite_rules() {
        StoreFixture store;
        Database& db = *store.db;
        QCOMPARE(category_names(db), QStringList({"Administratie", "Klantwerk", "Overleg & voorbereiding"}));
        db.add_project("Zeta", "#000000");
        db.add_project("alpha", "#000000");
        // Categories sort by byte value, so "Zeta" (Z is 0x5A) comes before "alpha" (a is 0x61).
        QCOMPARE(category_names(db),
                 QStringList({"Administratie", "Klantwerk", "Overleg & voorbereiding", "Zeta", "alpha"}));

        // Clients sort without regard to the case of A-Z, and É, which starts with a byte above
        // ASCII, comes after zeta. The names go in unsorted, so insertion order cannot pass for
        // the right result.
        for (const QString name : {"zeta", "Émile", "Alpha", "beta"})
            db.add_customer(name);
        QCOMPARE(client_names(db), QStringList({"Alpha", "beta", "zeta", "Émile"}));
    }

    void ensure_customer_by_name() {
        StoreFixture store;
        Database& db = *store.db;
        // A name of blanks gives an empty optional and writes no row, even with a VAT number
        // beside it.
        QVERIFY(!db.ensure_customer("  ", "BE1"));
        QCOMPARE(store.number("SELECT COUNT(*) FROM customers"), 0);

        const qint64 acme = db.add_customer("ACME", "BE 0123.456.789");
        // Other letter case renames to the name as typed; an empty VAT keeps the stored one.
        QCOMPARE(db.ensure_customer(" acme "), acme);
        QCOMPARE(client(db, acme).name, QStringLiteral("acme"));
        QCOMPARE(client(db, acme).vat_number, QStringLiteral("BE 0123.456.789"));
        // A match by name with another VAT number replaces it (trimmed and upper-cased).
        QCOMPARE(db.ensure_customer("acme", " nl853b01 "), acme);
        QCOMPARE(client(db, acme).vat_number, QStringLiteral("NL853B01"));
        // Letters outside A-Z are not folded: a second client.
        const qint64 emile = db.add_customer("Émile");
        const auto other = db.ensure_customer("émile");
        // The optional is tested before it is read, so an empty result fails the check and is not
        // dereferenced.
        QVERIFY(other && *other != emile);
        QCOMPARE(client_names(db), QStringList({"acme", "Émile", "émile"}));
    }

    void ensure_customer_by_vat_number() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 old_name = db.add_customer("Old name", "BE 0123.456.789");
        // The name is unknown, so the VAT number has to find the client. Blanks, dots and letter
        // case do not count in that match: both forms reduce to BE0123456789. The row then takes
        // the new name and the number as typed, upper-cased.
        QCOMPARE(db.ensure_customer("New name", "be0123456789"), old_name);
        QCOMPARE(client(db, old_name).name, QStringLiteral("New name"));
        QCOMPARE(client(db, old_name).vat_number, QStringLiteral("BE0123456789"));

        // Two clients with the same key: the lower id wins.
        const qint64 first = db.add_customer("First", "NL 1");
        db.add_customer("Second", "nl-1");
        // "NL 1", "nl-1" and "NL1" are one key, and add_customer accepted the first two side by
        // side. "First" becomes "Third" and "Second" stays as it was.
        QCOMPARE(db.ensure_customer("Third", "NL1"), first);
        QCOMPARE(client_names(db), QStringList({"New name", "Second", "Third"}));
    }

    void ensure_customer_rename_onto_taken_name_fails() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 alpha = db.add_customer("Alpha", "BE1");
        db.add_customer("Beta");
        // BE1 belongs to Alpha and the name to Beta. The VAT number is matched first, so the call
        // tries to rename Alpha to Beta and hits the unique name; a match by name first would have
        // succeeded and given Beta the number.
        expect_unique_violation([&] { db.ensure_customer("Beta", "BE1"); });
        QCOMPARE(client(db, alpha).name, QStringLiteral("Alpha"));
        QCOMPARE(client_names(db), QStringList({"Alpha", "Beta"}));
        // The failed call left no transaction open: the next write works.
        QVERIFY(db.ensure_customer("Gamma"));
    }

    void deactivated_client_comes_back() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 acme = db.add_customer("Acme");
        // The entry is what makes delete_customer keep the row and hide it; without one the client
        // would be removed and there would be nothing to bring back.
        db.add_entry(store.entry("2024-06-03", "09:00", "10:00", "Werk", 1, acme));
        QCOMPARE(db.delete_customer(acme), 1);
        QCOMPARE(client(db, acme).active, 0);
        QVERIFY(client_names(db).isEmpty());
        // Taken even while hidden.
        expect_unique_violation([&] { db.add_customer("ACME"); });
        QCOMPARE(db.ensure_customer("Acme"), acme);
        QCOMPARE(client(db, acme).active, 1);
        QCOMPARE(client_names(db), QStringList({"Acme"}));
        // Deactivated and found by VAT number: active again too.
        db.update_customer(acme, "Acme", "BE9");
        db.delete_customer(acme);
        // No client is called "Acme Group", so just the key BE9 can lead to the hidden row, which
        // is renamed and made active in one call.
        QCOMPARE(db.ensure_customer("Acme Group", "be 9"), acme);
        QCOMPARE(client(db, acme).active, 1);
        QCOMPARE(client(db, acme).name, QStringLiteral("Acme Group"));
    }

    void delete_customer_deletes_or_deactivates() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 busy = db.add_customer("Busy");
        const qint64 idle = db.add_customer("Idle");
        for (int i = 0; i < 3; ++i)
            db.add_entry(store.entry("2024-06-03", "09:00", "10:00", "Werk", 1, busy));
        QCOMPARE(db.count_customer_entries(busy), 3);
        // The result is the number of entries that refer to the client. With 3 the row is kept
        // with active 0; with none, as for idle below, the row itself goes.
        QCOMPARE(db.delete_customer(busy), 3);
        QCOMPARE(client(db, busy).active, 0);
        QCOMPARE(db.delete_customer(idle), 0);
        QCOMPARE(client(db, idle).active, -1);   // the row is gone
        // Idle had the highest id, so an id chosen as the highest present plus one would be handed
        // out a second time here.
        QVERIFY(db.add_customer("Idle") > idle); // the name is free again, the id is never reused
        // The entry list still shows the name of a client that was deactivated.
        QCOMPARE(db.entries().front().customer_name(), QStringLiteral("Busy"));
    }

    void running_timer_keeps_its_client() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 timed = db.add_customer("Timed");
        const qint64 other = db.add_customer("Other");
        db.set_setting("timer_started", QStringLiteral("2024-06-05T09:00:00"));
        db.set_setting("timer_customer", timed);
        // Returns 0 as no entry refers to the client, yet the row stays. The result counts entries
        // and does not tell whether the client was removed.
        QCOMPARE(db.delete_customer(timed), 0);
        QCOMPARE(client(db, timed).active, 0); // kept for the timer's entry, hidden from the lists
        QCOMPARE(db.delete_customer(other), 0);
        QCOMPARE(client(db, other).active, -1);
        // Once the timer has stopped, nothing refers to it any more.
        db.set_setting("timer_started", std::nullopt);
        // timer_customer still names the client, so it is the missing timer_started that frees it.
        // Deleting an already hidden client now removes the row.
        QCOMPARE(db.delete_customer(timed), 0);
        QCOMPARE(client(db, timed).active, -1);
    }

    void add_and_update_customer_trim_and_guard_names() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 acme = db.add_customer("  Acme ", " be1 ", " info@acme.test ", 6500);
        const ClientRow stored = client(db, acme);
        QCOMPARE(stored.name, QStringLiteral("Acme"));
        QCOMPARE(stored.vat_number, QStringLiteral("be1")); // no upper-casing here
        QCOMPARE(stored.email, QStringLiteral("info@acme.test"));
        QCOMPARE(stored.hourly_rate_cents, 6500);
        const qint64 beta = db.add_customer("Beta");
        // The name check ignores letter case, so "acme" collides with the "Acme" of another row.
        expect_unique_violation([&] { db.update_customer(beta, "acme"); });
        db.update_customer(acme, "Acme BV", "", "", 0);
        QCOMPARE(client(db, acme).name, QStringLiteral("Acme BV"));
        QCOMPARE(client(db, acme).hourly_rate_cents, 0);
    }

    void categories_match_and_create() {
        StoreFixture store;
        Database& db = *store.db;
        // None of the three starting categories fits a blank name, so this call creates one. Later
        // blank names and "andere" in whatever case lead to the same id.
        const qint64 other = db.ensure_project("");
        QCOMPARE(db.ensure_project("   "), other);
        QCOMPARE(db.ensure_project("andere"), other);
        QCOMPARE(db.ensure_project("ADMINISTRATIE"), 3);
        db.add_project("klantwerk", "#123456");      // byte-for-byte unique: allowed
        // Names are unique by bytes but looked up without regard to case, so several rows can
        // match. Klantwerk (1) is older than the klantwerk just added.
        QCOMPARE(db.ensure_project("KLANTWERK"), 1); // the lowest id of the matches
        expect_unique_violation([&] { db.add_project("Klantwerk", "#000000"); });

        const qint64 fitting = db.ensure_project("Montage");
        const auto categories = db.projects();
        const auto montage = std::find_if(categories.begin(), categories.end(),
                                          [&](const CategoryRow& row) { return row.id == fitting; });
        QVERIFY(montage != categories.end());
        QCOMPARE(montage->color, QStringLiteral("#0f766e"));

        // The theme is set outside the store and would outlive this fixture, so it is put back
        // before the check, where a failure would leave the test early. That the row still has
        // #2563EB afterwards shows that the colour is stored when the category is created.
        apply_theme(QStringLiteral("#2563EB"), QString());
        const qint64 painted = db.ensure_project("Schilderwerk");
        apply_theme(QString(), QString());
        QStringList colours;
        for (const CategoryRow& row : db.projects()) {
            if (row.id == painted)
                colours << row.color;
        }
        QCOMPARE(colours, QStringList({"#2563EB"}));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"

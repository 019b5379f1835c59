// Time entries: the joined list with its search and order, changes, billing stamps and the import of
// entries sent from the companion app.
#include "incoming/incoming_entry.h"
#include "support/store_fixture.h"

#include <QJsonDocument>
#include <QTest>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// Parsing real JSON text keeps the types a sender would use, such as 17 against "17". Malformed
// text gives an empty object, so a typo in a test shows up as a refused import and not as a parse
// error.
QJsonObject record(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// A complete entry that the import accepts, so a test can spoil one field and know that this field
// caused the outcome. It has no category, billable or company key, which leaves those to their
// defaults.
QJsonObject sent(const QString& id) {
    return QJsonObject{{"deviceEntryId", id},   {"workDate", "2024-06-03"},     {"startTime", "09:00"},
                       {"endTime", "11:30"},    {"taskDescription", "Montage"}, {"customerName", "Acme"},
                       {"employeeName", "Piet"}};
}

// Keeps the order of the rows, so comparing the result also checks the sorting.
QStringList descriptions(const std::vector<EntryRow>& rows) {
    QStringList texts;
    for (const EntryRow& row : rows)
        texts << row.description();
    return texts;
}
} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which then runs
// once per row. Every run builds its own StoreFixture, so rows cannot affect each other.
class TestEntries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void empty_store_lists_nothing() {
        StoreFixture store;
        QVERIFY(store.db->entries().empty());
        QVERIFY(store.db->entries("x", 1).empty());
    }

    // The order is work date, then start time, then order of adding, each descending. "older day
    // late" starts at 18:00, later than all others, yet comes last because its date is a day
    // earlier; of the two entries at 09:00, the one added second comes first.
    void entries_are_newest_first() {
        StoreFixture store;
        Database& db = *store.db;
        db.add_entry(store.entry("2024-06-02", "18:00", "19:00", "older day late"));
        db.add_entry(store.entry("2024-06-03", "09:00", "10:00", "same slot first"));
        db.add_entry(store.entry("2024-06-03", "09:00", "10:00", "same slot second"));
        db.add_entry(store.entry("2024-06-03", "13:00", "14:00", "afternoon"));
        QCOMPARE(descriptions(db.entries()),
                 QStringList({"afternoon", "same slot second", "same slot first", "older day late"}));
        const EntryRow newest = db.entries().front();
        // The stamp comes from the fixture's clock and has nothing to do with the work date,
        // 2024-06-03.
        QCOMPARE(newest.created_at(), QStringLiteral("2024-06-05T10:15:42"));
        QCOMPARE(newest.project_name(), QStringLiteral("Klantwerk"));
        QCOMPARE(newest.project_color(), QStringLiteral("#0f766e"));
        // Without a client the id has no value, but the joined name and rate still read as empty
        // text and 0.
        QVERIFY(!newest.customer_id());
        QCOMPARE(newest.customer_name(), QString(""));
        QCOMPARE(newest.customer_hourly_rate_cents(), 0);
    }

    void search_uses_sqlite_like_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("ascii case folded") << u"acme"_s << QStringList({"for Acme BV", "ACME meeting", "Acme call"});
        // The LIKE of SQLite folds case for ASCII letters only, so "é" does not find "CAFÉ".
        QTest::newRow("accent matches only lower case") << u"é"_s << QStringList({"café"});
        // The search text is lower-cased before the query, so "É" becomes "é" and again finds only
        // the lower-case word.
        QTest::newRow("upper accent lower-cased first") << u"É"_s << QStringList({"café"});
        // Percent and underscore are not escaped and keep their wildcard meaning in the search.
        QTest::newRow("percent matches all")
            << u"%"_s << QStringList({"for Acme BV", "ACME meeting", "Acme call", "CAFÉ", "café", "x"});
        QTest::newRow("underscore needs a character")
            << u"_"_s << QStringList({"for Acme BV", "ACME meeting", "Acme call", "CAFÉ", "café", "x"});
        // Two characters are needed now, so "x" drops out.
        QTest::newRow("two underscores") << u"__"_s
                                         << QStringList({"for Acme BV", "ACME meeting", "Acme call", "CAFÉ", "café"});
        // A blank is not trimmed away; otherwise the search would be empty and list everything.
        // The entry shown as "for Acme BV" has the description "for", so its blank is found in the
        // client's name.
        QTest::newRow("blank") << u" "_s << QStringList({"for Acme BV", "ACME meeting", "Acme call"});
        QTest::newRow("client name only") << u"bv"_s << QStringList({"for Acme BV"});
        QTest::newRow("nothing") << u"zzz"_s << QStringList();
    }
    void search_uses_sqlite_like() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        StoreFixture store;
        Database& db = *store.db;
        const qint64 acme = db.add_customer("Acme BV");
        // Newest first: each entry a day later than the one before.
        const QStringList texts = {"x", "café", "CAFÉ", "Acme call", "ACME meeting", "for Acme BV"};
        // Day offsets 0 to 5 give 2024-06-01 to 2024-06-06, so the results come in the reverse
        // order of this list, with "for Acme BV" first.
        for (int i = 0; i < texts.size(); ++i) {
            const QString date = QDate(2024, 6, 1).addDays(i).toString("yyyy-MM-dd");
            // This text is split: "for" becomes the description and "Acme BV" comes from the
            // client. That is how a search for "bv" can prove that client names are searched too.
            const bool with_client = texts[i] == "for Acme BV";
            db.add_entry(store.entry(date, "09:00", "10:00", with_client ? QStringLiteral("for") : texts[i], 1,
                                     with_client ? std::optional<qint64>(acme) : std::nullopt));
        }
        QStringList result;
        for (const EntryRow& row : db.entries(search)) {
            // Puts the split text together again, so every row can be compared with the plain
            // expected lists.
            result << (row.customer_id() ? row.description() + " " + row.customer_name() : row.description());
        }
        QCOMPARE(result, found);
    }

    void search_lower_cases_the_way_unicode_does() {
        StoreFixture store;
        Database& db = *store.db;
        // The capital omicron matters: LIKE does not fold Greek letters, so a lower-case "οδος"
        // does not match this name.
        const qint64 client = db.add_customer(QStringLiteral("Οδος Ltd"));
        db.add_entry(store.entry("2024-06-01", "09:00", "10:00", QStringLiteral("επισκευή οδος")));
        db.add_entry(store.entry("2024-06-02", "09:00", "10:00", QStringLiteral("σοφια"), 1, client));
        db.add_entry(store.entry("2024-06-03", "09:00", "10:00", QStringLiteral("οδοσήμανση")));
        const auto found = [&db](const QString& search) { return descriptions(db.entries(search)); };
        // A capital sigma inside the search text is lower-cased as Unicode says: final before a blank,
        // medial before a letter. At the very end of the search text the stored word may go on, so there
        // either form matches.
        QCOMPARE(found(QStringLiteral("ΟΔΟΣ")), QStringList({"οδοσήμανση", "επισκευή οδος"}));
        QCOMPARE(found(QStringLiteral("ΣΟΦ")), QStringList({"σοφια"}));
        // The search starts at the delta to avoid that capital. It becomes "δος ltd", with a final
        // sigma before the blank, and LIKE folds the Latin "Ltd".
        QCOMPARE(found(QStringLiteral("ΔΟΣ LTD")), QStringList({"σοφια"})); // the client's name
    }

    void category_filter() {
        StoreFixture store;
        Database& db = *store.db;
        db.add_entry(store.entry("2024-06-03", "09:00", "10:00", "werk", 1));
        db.add_entry(store.entry("2024-06-03", "10:00", "11:00", "admin", 3));
        // No category has id 99. The entry is stored all the same, but the list joins each entry
        // to its category and so leaves this one out.
        db.add_entry(store.entry("2024-06-03", "11:00", "12:00", "lost category", 99));
        QCOMPARE(descriptions(db.entries("", 3)), QStringList({"admin"}));
        // Category 0 means no filter, the same as leaving the argument out.
        QCOMPARE(descriptions(db.entries("", 0)), QStringList({"admin", "werk"}));
        QCOMPARE(descriptions(db.entries()), QStringList({"admin", "werk"})); // no category row: not listed
        // Text and category must both match.
        QCOMPARE(descriptions(db.entries("wer", 1)), QStringList({"werk"}));
    }

    void update_delete_and_billing() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 acme = db.add_customer("Acme", "BE1", "a@acme.test", 6500);
        db.add_entry(store.entry("2024-06-03", "09:00", "10:00", "one", 1, acme));
        db.add_entry(store.entry("2024-06-03", "10:00", "11:00", "two", 1, acme));
        // The list is newest first, so the 09:00 entry is at the back and the 10:00 entry at the
        // front.
        const qint64 one = db.entries().back().id;
        const qint64 two = db.entries().front().id;

        // The clock moves on so that the billing stamp can be told apart from the creation stamp.
        store.clock.set(QDateTime(QDate(2024, 6, 7), QTime(16, 0, 1)));
        // An id without an entry, here 999, is passed over without an error and does not stop the
        // others from being marked.
        db.mark_entries_billed({one, two, 999}, 4242);
        for (const EntryRow& row : db.entries()) {
            QCOMPARE(row.billit_order_id(), std::optional<qint64>(4242));
            QCOMPARE(row.billed_at(), std::optional<QString>("2024-06-07T16:00:01"));
            // Rate and e-mail are not part of the entry; they are joined in from its client.
            QCOMPARE(row.customer_hourly_rate_cents(), 6500);
            QCOMPARE(row.customer_email(), QStringLiteral("a@acme.test"));
        }

        // The edit moves the entry to 2024-06-04, a day after the other one, which is why it is at
        // the front of the list afterwards.
        db.update_entry(one, store.entry("2024-06-04", "08:00", "08:30", "one edited", 2, std::nullopt, 0));
        const EntryRow edited = db.entries().front();
        QCOMPARE(edited.id, one);
        QCOMPARE(edited.description(), QStringLiteral("one edited"));
        QCOMPARE(edited.project_id, 2);
        QCOMPARE(edited.billable, 0);
        QVERIFY(!edited.customer_id());
        // An edit replaces what the user enters but leaves the order number, the billing time and
        // the creation time alone, even when the client is removed.
        QCOMPARE(edited.billit_order_id(), std::optional<qint64>(4242));
        QCOMPARE(edited.billed_at(), std::optional<QString>("2024-06-07T16:00:01"));
        QCOMPARE(edited.created_at(), QStringLiteral("2024-06-05T10:15:42"));

        db.delete_entry(one);
        QCOMPARE(descriptions(db.entries()), QStringList({"two"}));
    }

    // SQLite limits the number of bound values in one statement, by default to 32766. With 40000
    // ids, a single list with one parameter per id would go beyond that, so the marking must not
    // depend on everything fitting into one statement.
    void mark_entries_billed_beyond_one_statement() {
        StoreFixture store;
        Database& db = *store.db;
        {
            auto raw = store.raw();
            // One recursive statement makes all the rows. The table is empty, so they get the ids
            // 1 to 40000 that the loop below counts through.
            raw->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)"
                      " INSERT INTO entries (project_id, work_date, start_time, end_time, description, created_at)"
                      " SELECT 1, '2024-06-03', '09:00', '10:00', 'bulk', '2024-06-03T10:00:00' FROM n");
        }
        std::vector<qint64> ids;
        for (qint64 id = 1; id <= 40000; ++id)
            ids.push_back(id);
        db.mark_entries_billed(ids, 7);
        QCOMPARE(store.number("SELECT COUNT(*) FROM entries WHERE billit_order_id = 7"), 40000);
    }

    void import_once_only() {
        StoreFixture store;
        Database& db = *store.db;
        QVERIFY(db.import_mobile_entry(incoming_entry(sent("a-1"))));
        // False means the entry was not taken in, here because its id is already stored; a repeat
        // is no error.
        QVERIFY(!db.import_mobile_entry(incoming_entry(sent("a-1"))));
        QVERIFY(!db.import_mobile_entry(incoming_entry(sent(" a-1 ")))); // the id is trimmed before the check
        QCOMPARE(db.entries().size(), std::size_t(1));
        const EntryRow row = db.entries().front();
        QCOMPARE(row.mobile_source_id(), std::optional<QString>("a-1"));
        QCOMPARE(row.customer_name(), QStringLiteral("Acme"));
        // An entry sent without a category goes to "Andere", which is not among the seeds and is
        // created by the import.
        QCOMPARE(row.project_name(), QStringLiteral("Andere"));
        QCOMPARE(row.mobile_employee(), std::optional<QString>("Piet"));
        // Sender fields missing from the JSON are stored as empty text, not as null.
        QCOMPARE(row.mobile_company(), std::optional<QString>(""));
        QCOMPARE(row.mobile_employee_role(), std::optional<QString>(""));
        QCOMPARE(row.mobile_employee_number(), std::optional<QString>(""));
        QCOMPARE(row.created_at(), QStringLiteral("2024-06-05T10:15:42"));
        QCOMPARE(row.billable, 1);

        // Deleted by the user: the same entry may come in again.
        db.delete_entry(row.id);
        // The check looks only at entries that exist now; no list of ids once seen is kept.
        QVERIFY(db.import_mobile_entry(incoming_entry(sent("a-1"))));
        QCOMPARE(db.entries().size(), std::size_t(1));
    }

    void import_refuses_without_id() {
        StoreFixture store;
        Database& db = *store.db;
        // An id of blanks is empty after trimming and so counts as missing.
        QJsonObject blank = sent("   ");
        QJsonObject missing = sent("x");
        missing.remove("deviceEntryId");
        QJsonObject null_id = sent("x");
        null_id["deviceEntryId"] = QJsonValue::Null;
        // A number of 2^63 or more reaches us without its digits, so it has no text form and is no id.
        QJsonObject beyond_64_bits = record(R"({"deviceEntryId": 9223372036854775808, "workDate": "2024-06-03",
            "startTime": "09:00", "endTime": "10:00"})");
        // All four have a usable date and usable times, so the id alone is the reason for the
        // refusal.
        for (const QJsonObject& refused : {blank, missing, null_id, beyond_64_bits})
            QVERIFY(!db.import_mobile_entry(incoming_entry(refused)));
        QCOMPARE(store.number("SELECT COUNT(*) FROM entries"), 0);
        // The sent entries name the client "Acme" and would need the category "Andere". No client
        // and just the three seeds show that the id is checked before either is created.
        QCOMPARE(store.number("SELECT COUNT(*) FROM customers"), 0);
        QCOMPARE(store.number("SELECT COUNT(*) FROM projects"), 3);
    }

    void import_number_ids_and_texts() {
        StoreFixture store;
        Database& db = *store.db;
        // The values differ in type and form on purpose: a number as id, an hour of one digit, a
        // time with seconds, and numbers where text is expected.
        QVERIFY(db.import_mobile_entry(incoming_entry(record(R"({"deviceEntryId": 17, "workDate": "2024-06-03",
            "startTime": "9:00", "endTime": "10:00:30", "employeeNumber": 4711, "companyName": 2.5})"))));
        // The number 17 and the text "17" give the same id, so this is a repeat.
        QVERIFY(!db.import_mobile_entry(incoming_entry(record(R"({"deviceEntryId": "17", "workDate": "2024-06-03",
            "startTime": "09:00", "endTime": "10:00"})"))));
        const EntryRow row = db.entries().front();
        QCOMPARE(row.mobile_source_id(), std::optional<QString>("17"));
        // Times are stored as hours and minutes with two digits each: "9:00" gets a leading zero
        // and "10:00:30" loses its seconds.
        QCOMPARE(row.start_time(), QStringLiteral("09:00"));
        QCOMPARE(row.end_time(), QStringLiteral("10:00"));
        QCOMPARE(row.mobile_employee_number(), std::optional<QString>("4711"));
        QCOMPARE(row.mobile_company(), std::optional<QString>("2.5"));
        QCOMPARE(row.description(), QString(""));
        // Without a client name in the JSON no client is created or linked.
        QVERIFY(!row.customer_id());
    }

    void import_billable_conversions_data() {
        QTest::addColumn<QString>("value"); // the JSON text of the billable value; empty: key missing
        QTest::addColumn<int>("billable");
        // A missing key means billable, whereas an explicit null further down means not billable.
        QTest::newRow("missing") << u""_s << 1;
        QTest::newRow("true") << u"true"_s << 1;
        QTest::newRow("false") << u"false"_s << 0;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("zero point zero") << u"0.0"_s << 0;
        QTest::newRow("one") << u"1"_s << 1;
        // Text counts by whether it is empty and not by what it says, so "false" and "0" are
        // billable. Lists and objects follow the same rule: [0] is billable because it has an
        // element.
        QTest::newRow("text false") << u"\"false\""_s << 1;
        QTest::newRow("text zero") << u"\"0\""_s << 1;
        QTest::newRow("empty text") << u"\"\""_s << 0;
        QTest::newRow("null") << u"null"_s << 0;
        QTest::newRow("empty list") << u"[]"_s << 0;
        QTest::newRow("list") << u"[0]"_s << 1;
        QTest::newRow("empty object") << u"{}"_s << 0;
        QTest::newRow("object") << u"{\"a\": 1}"_s << 1;
    }
    void import_billable_conversions() {
        QFETCH(QString, value);
        QFETCH(int, billable);
        StoreFixture store;
        // The JSON is put together as text, so each value arrives with its own type. The closing
        // brace is left off until the optional field has been added.
        QString json = R"({"deviceEntryId": "b", "workDate": "2024-06-03", "startTime": "09:00", "endTime": "10:00")";
        if (!value.isEmpty())
            json += ", \"billable\": " + value;
        json += "}";
        QVERIFY(store.db->import_mobile_entry(incoming_entry(record(json.toUtf8().constData()))));
        QCOMPARE(store.db->entries().front().billable, billable);
    }

    void import_employee_fallbacks_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("employee");
        QTest::newRow("name") << R"("employeeName": "Piet", "employeeEmail": "p@x.test")" << u"Piet"_s;
        // The e-mail address stands in only when the name is missing or null, and "Personeel" only
        // when there is no address either.
        QTest::newRow("e-mail when no name") << R"("employeeEmail": "p@x.test")" << u"p@x.test"_s;
        QTest::newRow("neither") << u""_s << u"Personeel"_s;
        // An empty name is still a given name, so neither fallback applies.
        QTest::newRow("empty name stays empty") << R"("employeeName": "", "employeeEmail": "p@x.test")" << u""_s;
        QTest::newRow("null name counts as missing") << R"("employeeName": null)" << u"Personeel"_s;
    }
    void import_employee_fallbacks() {
        QFETCH(QString, fields);
        QFETCH(QString, employee);
        StoreFixture store;
        QString json = R"({"deviceEntryId": "e", "workDate": "2024-06-03", "startTime": "09:00", "endTime": "10:00")";
        if (!fields.isEmpty())
            json += ", " + fields;
        json += "}";
        QVERIFY(store.db->import_mobile_entry(incoming_entry(record(json.toUtf8().constData()))));
        QCOMPARE(store.db->entries().front().mobile_employee(), std::optional<QString>(employee));
    }

    void import_refuses_other_date_and_time_forms_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("date with slashes") << u"workDate"_s << u"03/06/2024"_s;
        // The form is right but the day does not exist, so a check of the pattern alone would let
        // it through.
        QTest::newRow("no such day") << u"workDate"_s << u"2024-02-30"_s;
        QTest::newRow("date with time") << u"workDate"_s << u"2024-06-03T09:00"_s;
        QTest::newRow("empty date") << u"workDate"_s << u""_s;
        QTest::newRow("time with dot") << u"startTime"_s << u"9.30"_s;
        QTest::newRow("bare number") << u"endTime"_s << u"17"_s;
        // The hour runs from 0 to 23; midnight at the end of a day cannot be sent as 24:00.
        QTest::newRow("hour 24") << u"endTime"_s << u"24:00"_s;
        QTest::newRow("minute 75") << u"startTime"_s << u"09:75"_s;
        QTest::newRow("empty time") << u"startTime"_s << u""_s;
    }
    void import_refuses_other_date_and_time_forms() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        StoreFixture store;
        QJsonObject entry = sent("d");
        entry[field] = value;
        // A category that does not exist yet makes an early write visible: were it created before
        // the date and time are checked, the count of projects below would be 4.
        entry["category"] = "Nieuw";
        QVERIFY(!store.db->import_mobile_entry(incoming_entry(entry)));
        QCOMPARE(store.number("SELECT COUNT(*) FROM entries"), 0);
        QCOMPARE(store.number("SELECT COUNT(*) FROM customers"), 0);
        QCOMPARE(store.number("SELECT COUNT(*) FROM projects"), 3);
    }

    // The first entry must find what is there despite another spelling, and the second must create
    // its category and do without a client.
    void import_finds_and_creates_clients_and_categories() {
        StoreFixture store;
        Database& db = *store.db;
        // Written with a blank and dots here and in lower case without them in the entry. Both
        // come down to BE0123456789, and so they match.
        const qint64 acme = db.add_customer("ACME", "BE 0123.456.789");
        QJsonObject first = sent("c-1");
        first["customerName"] = "Acme Belgium";
        first["customerVatNumber"] = "be0123456789";
        // Category names are matched without regard to case, so this finds the seed "Klantwerk".
        first["category"] = "klantwerk";
        QVERIFY(db.import_mobile_entry(incoming_entry(first)));
        QJsonObject second = sent("c-2");
        // A name of blanks counts as no client.
        second["customerName"] = "  ";
        second["category"] = "Montage";
        QVERIFY(db.import_mobile_entry(incoming_entry(second)));

        const auto rows = db.entries();
        QCOMPARE(rows.size(), std::size_t(2));
        // Both entries have the same date and start, so the rows are told apart by their source id
        // and not by their place in the list.
        const EntryRow& with_client = rows[0].mobile_source_id() == QString("c-1") ? rows[0] : rows[1];
        const EntryRow& without = rows[0].mobile_source_id() == QString("c-1") ? rows[1] : rows[0];
        QCOMPARE(with_client.customer_id(), std::optional<qint64>(acme));
        // A client found by VAT number takes over the name that was sent, and its number is stored
        // in the compact form. The id stays the same, so its earlier entries keep their link.
        QCOMPARE(with_client.customer_name(), QStringLiteral("Acme Belgium"));
        QCOMPARE(with_client.customer_vat_number(), QStringLiteral("BE0123456789"));
        QCOMPARE(with_client.project_name(), QStringLiteral("Klantwerk"));
        QVERIFY(!without.customer_id());
        QCOMPARE(without.project_name(), QStringLiteral("Montage"));
        QCOMPARE(without.project_color(), QStringLiteral("#0f766e"));
    }

    void import_uniqueness_error_passes_and_writes_nothing() {
        StoreFixture store;
        Database& db = *store.db;
        db.add_customer("Alpha", "BE1");
        db.add_customer("Beta");
        // The VAT number belongs to Alpha and the name to Beta. Matching by number, as in the test
        // above, picks Alpha, and giving it the name Beta would make a second client of that name.
        QJsonObject entry = sent("u-1");
        entry["customerName"] = "Beta";
        entry["customerVatNumber"] = "BE1";
        // The error reaches the caller instead of turning into false, which stands for an entry
        // that was refused or already there.
        QVERIFY_THROWS_EXCEPTION(StoreError, db.import_mobile_entry(incoming_entry(entry)));
        QCOMPARE(store.number("SELECT COUNT(*) FROM entries"), 0);
    }

    void import_text_that_cannot_be_stored_fails() {
        StoreFixture store;
        Database& db = *store.db;
        QJsonObject entry = sent("s-1");
        // Half of a surrogate pair is no character and has no UTF-8 form, so the text cannot be
        // handed to SQLite.
        entry["taskDescription"] = QString(QChar(0xD800));
        entry["category"] = "Nieuw";
        QVERIFY_THROWS_EXCEPTION(EncodingError, db.import_mobile_entry(incoming_entry(entry)));
        QCOMPARE(store.number("SELECT COUNT(*) FROM entries"), 0);
        // The category made before the insert stays; the store is usable afterwards.
        QCOMPARE(store.number("SELECT COUNT(*) FROM projects WHERE name = 'Nieuw'"), 1);
        QVERIFY(db.import_mobile_entry(incoming_entry(sent("s-2"))));
    }

    // Looking for the id and then inserting is not enough here, because the other program may
    // insert in between. The totals hold only if the database itself settles who was first and the
    // loser gets false, not an error.
    void two_instances_import_each_entry_once() {
        StoreFixture store;
        FixedClock clock;
        // Two programs on one file, racing through the same 100 entries.
        auto run = [&clock](int* added) {
            // Each thread opens its own Database, as two separate programs would. An exception
            // leaving this function would end the whole test program, so a lock or uniqueness
            // error cannot go unnoticed.
            Database db(db_path(), clock);
            for (int i = 0; i < 100; ++i) {
                QJsonObject entry = sent(QStringLiteral("race-%1").arg(i));
                // The remainders make both threads ask for the same few clients and categories, so
                // creating those is part of the race too.
                entry["customerName"] = QStringLiteral("Client %1").arg(i % 7);
                entry["category"] = QStringLiteral("Cat %1").arg(i % 5);
                if (db.import_mobile_entry(incoming_entry(entry)))
                    ++*added;
            }
        };
        // Each thread counts in its own variable, and both are read only after the joins, so no
        // lock is needed.
        int first = 0, second = 0;
        std::thread a(run, &first);
        std::thread b(run, &second);
        a.join();
        b.join();
        // How the 100 entries are split between the threads varies from run to run; only the sum
        // is fixed.
        QCOMPARE(first + second, 100);
        QCOMPARE(store.number("SELECT COUNT(*) FROM entries"), 100);
        QCOMPARE(store.number("SELECT COUNT(DISTINCT mobile_source_id) FROM entries"), 100);
        // i % 7 gives seven client names. i % 5 gives five categories, which with the three seeds
        // makes 8.
        QCOMPARE(store.number("SELECT COUNT(*) FROM customers"), 7);
        QCOMPARE(store.number("SELECT COUNT(*) FROM projects"), 8);
    }
};

QTEST_GUILESS_MAIN(TestEntries)
#include "test_entries.moc"

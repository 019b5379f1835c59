// Importing hours payloads into a temporary store: the presence rules, the customer table and its
// fallbacks, the defaults, the limit of entries, repeated messages, texts the store cannot keep, and hours
// documents read from files.
#include "incoming/hours_reader.h"
#include "incoming/incoming_entry.h"
#include "support/store_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <map>
#include <string>

namespace {

// Builds the message in the form the reader looks for: free text, the marker, then the JSON as
// URL-safe base64 without padding. The JSON is not checked, so tests can wrap broken payloads as
// well.
QString message_of(const QByteArray& json) {
    return QStringLiteral("Mijn uren: VEDO_RASK_DATA:") +
           QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// One entry object as JSON text: a complete entry with id "e1", changed by `changes` (key, raw JSON value; a
// null value removes the key).
QByteArray entry_json(std::initializer_list<std::pair<const char*, const char*>> changes = {}) {
    // The values are raw JSON, so texts carry their own quotes. The map writes its keys in
    // alphabetical order and holds each once; a change to an existing key replaces its value.
    std::map<std::string, std::string> members = {
        {"id", R"("e1")"},     {"date", R"("2024-06-03")"}, {"start", R"("09:00")"},
        {"end", R"("11:30")"}, {"customer", R"("Acme")"},   {"task", R"("Montage keuken")"},
    };
    // A null pointer drops the key, while the text "null" writes a JSON null. The import treats
    // the two differently for some members, such as category and billable.
    for (const auto& [key, value] : changes) {
        if (value)
            members[key] = value;
        else
            members.erase(key);
    }
    std::string json = "{";
    for (const auto& [key, value] : members) {
        // A length above 1 means that a member already follows the opening brace, so a comma is
        // due.
        if (json.size() > 1)
            json += ",";
        json += "\"" + key + "\":" + value;
    }
    return QByteArray::fromStdString(json + "}");
}

// Gives the entry the text id "e" plus the number: 3 becomes "e3". The local string must live
// until entry_json() has copied it, since only its pointer is passed.
QByteArray entry_with_id(int number) {
    const std::string id = "\"e" + std::to_string(number) + "\"";
    return entry_json({{"id", id.c_str()}});
}

// `more` holds raw members and must end with a comma, because "entries" follows it directly. The
// elements are joined as they are, so a test can also put a number or null in the list.
QByteArray payload_json(const QByteArrayList& entries, const QByteArray& more = QByteArray()) {
    return R"({"version":2,"employeeName":"Jan",)" + more + R"("entries":[)" + entries.join(',') + "]}";
}

// A record without an id gives an empty text instead of being left out, so the list is as long as
// result.stored.
QStringList stored_ids(const HoursImport& result) {
    QStringList ids;
    for (const IncomingEntry& record : result.stored)
        ids << record.device_entry_id.value_or(QString());
    return ids;
}

// Counts the rows in the table itself, so a test can hold what the import reports against what was
// stored.
qint64 count_entries(const StoreFixture& store) {
    return store.number("SELECT COUNT(*) FROM entries");
}

// Looks through all rows for the id that came with the entry. The tests call value() on the
// result, which throws when there is no such row and so fails the test.
std::optional<EntryRow> entry_by_source(Database& db, const QString& source_id) {
    for (const EntryRow& row : db.entries()) {
        if (row.mobile_source_id() == source_id)
            return row;
    }
    return std::nullopt;
}

// The file is closed when this returns, so the whole content is on disk before a reader opens the
// returned path.
QString write_file(const QTemporaryDir& folder, const QString& name, const QByteArray& content) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// Nearly every import test follows one path: build a payload from the helpers above, wrap it as a
// message or write it as a document, import it into a fresh StoreFixture, then compare both the
// returned HoursImport and the rows in the database.
class TestHoursImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entries_become_records_in_payload_order() {
        StoreFixture store;
        // The number, the text and the null between the entries must be passed over without
        // stopping the import. Version 1 is used here and version 2 in payload_json(), so both are
        // covered.
        const QByteArray json = R"({"version":1,"employeeName":" Jan ","entries":[)" + entry_with_id(1) +
                                R"(,5,"x",null,)" + entry_with_id(2) + "," + entry_with_id(3) + "]}";
        const HoursImport result = import_hours_message(*store.db, message_of(json));

        QVERIFY(!result.failure);
        QCOMPARE(stored_ids(result), QStringList({"e1", "e2", "e3"}));
        // The entry sends no VAT number, category or billable flag: the empty text, "Andere" and 1
        // below are the defaults.
        IncomingEntry expected;
        expected.device_entry_id = "e1";
        expected.employee_name = "Jan";
        expected.work_date = "2024-06-03";
        expected.start_time = "09:00";
        expected.end_time = "11:30";
        expected.customer_name = "Acme";
        expected.customer_vat_number = "";
        expected.task_description = "Montage keuken";
        expected.category = "Andere";
        expected.billable = 1;
        QCOMPARE(result.stored.front(), expected);

        QCOMPARE(count_entries(store), 3);
        // The stored row uses other names: the category has become the project and the task the
        // description.
        const EntryRow row = entry_by_source(*store.db, "e1").value();
        QCOMPARE(row.mobile_employee(), std::optional<QString>("Jan"));
        QCOMPARE(row.customer_name(), QStringLiteral("Acme"));
        QCOMPARE(row.project_name(), QStringLiteral("Andere"));
        QCOMPARE(row.description(), QStringLiteral("Montage keuken"));
        QCOMPARE(row.billable, 1);
    }

    void only_the_first_hundred_elements_are_read() {
        StoreFixture store;
        QByteArrayList entries;
        entries << "42"; // an element that is not an object still takes one of the hundred places
        // Together with the 42 this makes 150 elements, from which e1 to e149 are complete
        // entries.
        for (int i = 1; i < 150; ++i)
            entries << entry_with_id(i);
        const HoursImport result = import_hours_message(*store.db, message_of(payload_json(entries)));

        // The first hundred places hold the 42 and e1 to e99, so 99 records remain. A limit on
        // stored entries instead of elements would have let e100 in.
        QCOMPARE(result.stored.size(), std::size_t(99));
        QCOMPARE(result.stored.back().device_entry_id, std::optional<QString>("e99"));
        QCOMPARE(count_entries(store), 99);
        QVERIFY(!entry_by_source(*store.db, "e100"));
    }

    void empty_entries_store_nothing() {
        StoreFixture store;
        const HoursImport result = import_hours_message(*store.db, message_of(payload_json({})));
        // An empty list is a valid message with nothing in it, not a failure.
        QVERIFY(!result.failure);
        QVERIFY(result.stored.empty());
        QCOMPARE(count_entries(store), 0);
    }

    void entry_presence_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("source_id"); // mobile_source_id when stored; empty when skipped

        QTest::newRow("complete") << entry_json() << u"e1"_s;
        // The number 0 counts as no id, but the text "0" in the next row is a real one. The task
        // rows below follow the same rule for the number.
        QTest::newRow("id number 0") << entry_json({{"id", "0"}}) << u""_s;
        QTest::newRow("id text 0") << entry_json({{"id", R"("0")"}}) << u"0"_s;
        QTest::newRow("id number 7") << entry_json({{"id", "7"}}) << u"7"_s;
        QTest::newRow("id negative number") << entry_json({{"id", "-7"}}) << u"-7"_s;
        QTest::newRow("id fraction") << entry_json({{"id", "1.5"}}) << u"1.5"_s;
        // A whole number loses its fraction when it becomes text, so 2.0 and 2 give the same id.
        // Otherwise one entry could be stored twice under two spellings.
        QTest::newRow("id 2.0") << entry_json({{"id", "2.0"}}) << u"2"_s;
        QTest::newRow("id in exponent form") << entry_json({{"id", "1e18"}}) << u"1000000000000000000"_s;
        // The largest signed 64-bit value must keep every digit. Read as a double it would round
        // up to 9223372036854775808.
        QTest::newRow("id largest 64-bit") << entry_json({{"id", "9223372036854775807"}}) << u"9223372036854775807"_s;
        QTest::newRow("id smallest 64-bit")
            << entry_json({{"id", "-9223372036854775808"}}) << u"-9223372036854775808"_s;
        // One above the largest value: the entry is skipped, not stored under a rounded id. The
        // next row does the same at the lower end.
        QTest::newRow("id beyond 64 bits") << entry_json({{"id", "9223372036854775808"}}) << u""_s;
        QTest::newRow("id just below 64 bits") << entry_json({{"id", "-9223372036854775809"}}) << u""_s;
        QTest::newRow("id far beyond 64 bits") << entry_json({{"id", "-123456789012345678901234567890"}}) << u""_s;
        // A boolean or an object is not turned into an id text.
        QTest::newRow("id true") << entry_json({{"id", "true"}}) << u""_s;
        QTest::newRow("id object") << entry_json({{"id", R"({"a":1})"}}) << u""_s;
        // Blanks around an id are trimmed before it is judged, so one made of blanks alone is
        // missing. The next row shows that the trimmed text is what gets stored.
        QTest::newRow("id blanks") << entry_json({{"id", R"("   ")"}}) << u""_s;
        QTest::newRow("id surrounded by blanks") << entry_json({{"id", R"(" e1 ")"}}) << u"e1"_s;
        QTest::newRow("id missing") << entry_json({{"id", nullptr}}) << u""_s;
        QTest::newRow("id empty") << entry_json({{"id", R"("")"}}) << u""_s;
        QTest::newRow("date missing") << entry_json({{"date", nullptr}}) << u""_s;
        QTest::newRow("date null") << entry_json({{"date", "null"}}) << u""_s;
        QTest::newRow("start false") << entry_json({{"start", "false"}}) << u""_s;
        QTest::newRow("end empty") << entry_json({{"end", R"("")"}}) << u""_s;
        QTest::newRow("task number 0") << entry_json({{"task", "0"}}) << u""_s;
        // A number other than 0 is accepted where a text is expected and is stored as its digits.
        QTest::newRow("task number 42") << entry_json({{"task", "42"}}) << u"e1"_s;
        // A list is refused whether or not it has elements, as the next row shows.
        QTest::newRow("task list") << entry_json({{"task", "[1]"}}) << u""_s;
        QTest::newRow("task empty list") << entry_json({{"task", "[]"}}) << u""_s;
        QTest::newRow("customer empty") << entry_json({{"customer", R"("")"}}) << u""_s;
        QTest::newRow("customer missing, no customerId") << entry_json({{"customer", nullptr}}) << u""_s;
        // Unlike an id, a customer of blanks counts as present. The entry is stored, without a
        // client.
        QTest::newRow("customer blanks") << entry_json({{"customer", R"("   ")"}}) << u"e1"_s;
    }

    void entry_presence() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, source_id);
        StoreFixture store;
        const HoursImport result = import_hours_message(*store.db, message_of(payload_json({entry})));

        // A skipped entry is no failure of the message, so this holds for every row.
        QVERIFY(!result.failure);
        // An empty source_id in the row means that nothing may be stored; the table and the
        // returned records must agree on that.
        QCOMPARE(count_entries(store), source_id.isEmpty() ? 0 : 1);
        QCOMPARE(result.stored.size(), source_id.isEmpty() ? std::size_t(0) : std::size_t(1));
        if (!source_id.isEmpty())
            QVERIFY(entry_by_source(*store.db, source_id));
    }

    void number_text_is_stored_as_text() {
        StoreFixture store;
        import_hours_message(*store.db, message_of(payload_json({entry_json({{"task", "42.5"}})})));
        // The fraction survives: 42.5 is neither rounded nor cut to 42.
        QCOMPARE(entry_by_source(*store.db, "e1").value().description(), QStringLiteral("42.5"));
    }

    void blank_customer_is_stored_without_client() {
        StoreFixture store;
        const HoursImport result =
            import_hours_message(*store.db, message_of(payload_json({entry_json({{"customer", R"("   ")"}})})));
        // The record keeps the three blanks as they were sent. It is the store that makes them "no
        // client", and it must not add a customer with a blank name either.
        QCOMPARE(result.stored.front().customer_name, std::optional<QString>("   "));
        const EntryRow row = entry_by_source(*store.db, "e1").value();
        QVERIFY(!row.customer_id());
        QCOMPARE(store.number("SELECT COUNT(*) FROM customers"), 0);
    }

    void customers_are_found_by_customer_id() {
        StoreFixture store;
        // The table mixes usable rows with ones to ignore: a text, a row without an id and a row
        // with id 0. Id 8 occurs twice, and the later row wins.
        const QByteArray customers =
            R"("customers":[{"id":7,"name":"Acme","vat":"BE0111"},{"id":"8","name":"Oud"},"x",{"name":"Zonder id"},)"
            R"({"id":0,"name":"Nul"},{"id":"8","name":"Nieuw","vat":"BE0222"}],)";
        // Ids match by their text, so "7" finds 7 and 8 finds "8". An entry's own name or VAT
        // number goes before the table's. The fallback depends on the key being absent: d has an
        // empty customer and is skipped, and h has a null VAT number that becomes empty instead of
        // BE0111.
        const QByteArrayList entries = {
            entry_json({{"id", R"("a")"}, {"customer", nullptr}, {"customerId", R"("7")"}}),
            entry_json({{"id", R"("b")"}, {"customer", nullptr}, {"customerId", "7"}, {"customerVat", R"("BE0999")"}}),
            entry_json({{"id", R"("c")"}, {"customer", nullptr}, {"customerId", "8"}}),
            entry_json({{"id", R"("d")"}, {"customer", R"("")"}, {"customerId", "7"}}),
            entry_json({{"id", R"("e")"}, {"customer", R"("Eigen")"}, {"customerId", "7"}}),
            entry_json({{"id", R"("f")"}, {"customer", nullptr}, {"customerId", "0"}}),
            entry_json({{"id", R"("g")"}, {"customer", nullptr}, {"customerId", "9"}}),
            entry_json({{"id", R"("h")"}, {"customer", R"("Hout")"}, {"customerId", "7"}, {"customerVat", "null"}}),
        };
        const HoursImport result = import_hours_message(*store.db, message_of(payload_json(entries, customers)));

        QVERIFY(!result.failure);
        // Three entries are missing: d because of its empty name, f because id 0 is no id, and g
        // because the table has no 9.
        QCOMPARE(stored_ids(result), QStringList({"a", "b", "c", "e", "h"}));
        const QStringList names = {"Acme", "Acme", "Nieuw", "Eigen", "Hout"};
        // By entry: a takes the table's number, b keeps its own, c gets that of the later row for
        // 8, e has its own name but the table's number, and h has none.
        const QStringList vats = {"BE0111", "BE0999", "BE0222", "BE0111", ""};
        // The comparison of ids above has fixed the length at five, which keeps the index within
        // both lists.
        for (std::size_t i = 0; i < result.stored.size(); ++i) {
            QCOMPARE(result.stored[i].customer_name, std::optional<QString>(names[qsizetype(i)]));
            QCOMPARE(result.stored[i].customer_vat_number, std::optional<QString>(vats[qsizetype(i)]));
        }
        QCOMPARE(entry_by_source(*store.db, "c").value().customer_name(), QStringLiteral("Nieuw"));
        // Checks that the name and number taken from the table also reach the stored customer, not
        // just the returned record.
        QCOMPARE(entry_by_source(*store.db, "c").value().customer_vat_number(), QStringLiteral("BE0222"));
    }

    void worker_name_data() {
        QTest::addColumn<QByteArray>("member"); // the "employeeName" member, or nothing
        QTest::addColumn<QString>("name");
        // Each member ends with a comma because it is placed in front of "version".
        QTest::newRow("trimmed") << QByteArray(R"("employeeName":" Jan ",)") << u"Jan"_s;
        // The escapes stand in a raw string, so it is the JSON reader that turns them into a
        // no-break space and an em space. Trimming must know more than the ASCII blanks.
        QTest::newRow("Unicode spaces trimmed") << QByteArray(R"("employeeName":"\u00a0Jan\u2003",)") << u"Jan"_s;
        QTest::newRow("missing") << QByteArray() << u"Personeel"_s;
        QTest::newRow("blanks") << QByteArray(R"("employeeName":"   ",)") << u"Personeel"_s;
        QTest::newRow("null") << QByteArray(R"("employeeName":null,)") << u"Personeel"_s;
        // A list is not searched for a name; it counts as missing and gives the fallback.
        QTest::newRow("a list") << QByteArray(R"("employeeName":["Jan"],)") << u"Personeel"_s;
        QTest::newRow("a number") << QByteArray(R"("employeeName":5,)") << u"5"_s;
    }

    void worker_name() {
        QFETCH(QByteArray, member);
        QFETCH(QString, name);
        StoreFixture store;
        // Written out here because payload_json() puts in an employeeName of its own, which would
        // get in the way of the row's member.
        const QByteArray json = "{" + member + R"("version":1,"entries":[)" + entry_json() + "]}";
        const HoursImport result = import_hours_message(*store.db, message_of(json));
        QCOMPARE(result.stored.front().employee_name, std::optional<QString>(name));
        QCOMPARE(entry_by_source(*store.db, "e1").value().mobile_employee(), std::optional<QString>(name));
    }

    void category_and_billable_defaults() {
        StoreFixture store;
        const QByteArrayList entries = {
            entry_json({{"id", R"("none")"}}),
            entry_json({{"id", R"("empty")"}, {"category", R"("")"}, {"billable", "false"}}),
            entry_json({{"id", R"("null")"}, {"category", "null"}, {"billable", "null"}}),
            entry_json({{"id", R"("named")"}, {"category", R"("Montage")"}, {"billable", R"("false")"}}),
        };
        const HoursImport result = import_hours_message(*store.db, message_of(payload_json(entries)));
        QCOMPARE(stored_ids(result), QStringList({"none", "empty", "null", "named"}));

        // The records hold what was sent after the defaults; the store then puts blank categories in "Andere".
        QCOMPARE(result.stored[0].category, std::optional<QString>("Andere"));
        QCOMPARE(result.stored[1].category, std::optional<QString>(""));
        // A null category becomes an empty text and not the default, because the key was sent.
        QCOMPARE(result.stored[2].category, std::optional<QString>(""));
        QCOMPARE(result.stored[0].billable, 1);
        QCOMPARE(result.stored[1].billable, 0);

        Database& db = *store.db;
        QCOMPARE(entry_by_source(db, "none").value().project_name(), QStringLiteral("Andere"));
        QCOMPARE(entry_by_source(db, "empty").value().project_name(), QStringLiteral("Andere"));
        QCOMPARE(entry_by_source(db, "null").value().project_name(), QStringLiteral("Andere"));
        QCOMPARE(entry_by_source(db, "named").value().project_name(), QStringLiteral("Montage"));
        QCOMPARE(entry_by_source(db, "none").value().billable, 1);
        QCOMPARE(entry_by_source(db, "empty").value().billable, 0);
        QCOMPARE(entry_by_source(db, "null").value().billable, 0);
        // Only the boolean false and null gave 0 above; the text "false" gives 1.
        QCOMPARE(entry_by_source(db, "named").value().billable, 1);
    }

    void the_same_message_twice_stores_nothing_new() {
        StoreFixture store;
        // Both imports use the same text, as when a user pastes one message twice.
        const QString first = message_of(payload_json({entry_with_id(1), entry_with_id(2)}));
        QCOMPARE(import_hours_message(*store.db, first).stored.size(), std::size_t(2));

        const HoursImport again = import_hours_message(*store.db, first);
        // Repeated entries are left out quietly: the result has neither a failure nor records.
        QVERIFY(!again.failure);
        QVERIFY(again.stored.empty());

        // Sent again with changed hours: neither stored again nor changed.
        const HoursImport changed =
            import_hours_message(*store.db, message_of(payload_json({entry_json({{"end", R"("17:00")"}})})));
        // The id alone decides whether an entry is known. Here e1 comes with 17:00 as its end, and
        // that new value is dropped.
        QVERIFY(changed.stored.empty());
        QCOMPARE(count_entries(store), 2);
        // The first import's 11:30 must still be there.
        QCOMPARE(entry_by_source(*store.db, "e1").value().end_time(), QStringLiteral("11:30"));
    }

    void unpaired_surrogate_fails_when_its_entry_is_stored() {
        StoreFixture store;
        const QByteArrayList entries = {
            entry_with_id(1),
            entry_json({{"id", R"("e2")"}, {"task", R"("kapot \ud800 teken")"}}),
            entry_with_id(3),
        };
        const HoursImport result = import_hours_message(*store.db, message_of(payload_json(entries)));

        // A result can hold a failure and records at once. Entry e1 stays stored, since there is
        // no rollback, and e3 is not reached. A caller must therefore show the stored entries even
        // when the import failed.
        QCOMPARE(result.failure, std::optional<HoursFailure>(HoursFailure::DamagedMessage));
        QCOMPARE(stored_ids(result), QStringList({"e1"}));
        QCOMPARE(count_entries(store), 1);
        QVERIFY(entry_by_source(*store.db, "e1"));
    }

    void entry_whose_client_the_store_refuses_is_skipped() {
        StoreFixture store;
        store.db->add_customer("Alpha", "BE0123456789");
        store.db->add_customer("Beta");
        // "Beta" with Alpha's VAT number would rename Alpha to a name that is taken.
        const QByteArrayList entries = {
            entry_json({{"id", R"("clash")"}, {"customer", R"("Beta")"}, {"customerVat", R"("BE0123456789")"}}),
            entry_with_id(2),
        };
        const HoursImport result = import_hours_message(*store.db, message_of(payload_json(entries)));

        // A refused client costs only its own entry: the import goes on with e2 and reports no
        // failure. Compare the unpaired surrogate, which stops the whole message.
        QVERIFY(!result.failure);
        QCOMPARE(stored_ids(result), QStringList({"e2"}));
        QCOMPARE(count_entries(store), 1);
    }

    void skipped_entries_are_counted_by_reason_data() {
        QTest::addColumn<QByteArrayList>("entries");
        QTest::addColumn<QList<int>>("counts"); // incomplete, date or time, client
        QTest::addColumn<QString>("text");

        // The clash needs the customers Alpha and Beta, which the test function adds before the
        // import.
        const QByteArray clash =
            entry_json({{"id", R"("clash")"}, {"customer", R"("Beta")"}, {"customerVat", R"("BE0123456789")"}});
        // Carries the id that the test function has already stored, so it is a repeat in each row
        // that uses it.
        const QByteArray before = entry_json({{"id", R"("eerder")"}});
        QTest::newRow("nothing skipped") << QByteArrayList{entry_with_id(1)} << QList<int>{0, 0, 0} << QString();
        QTest::newRow("imported before is no skip") << QByteArrayList{before} << QList<int>{0, 0, 0} << QString();
        // Three ways to be incomplete: an element that is no object, an entry without a task, and
        // an id of blanks only. The fourth entry is stored and not counted.
        QTest::newRow("incomplete") << QByteArrayList{"5", entry_json({{"task", nullptr}}),
                                                      entry_json({{"id", R"("   ")"}}), entry_with_id(1)}
                                    << QList<int>{3, 0, 0} << u"3 registratie(s) overgeslagen: 3 onvolledig."_s;
        // These entries have all their members, but 2023 has no 29 February, "9 uur" is not read
        // as a time and 25:00 lies outside the day.
        QTest::newRow("date and time not kept")
            << QByteArrayList{entry_json({{"id", R"("a")"}, {"date", R"("2023-02-29")"}}),
                              entry_json({{"id", R"("b")"}, {"start", R"("9 uur")"}}),
                              entry_json({{"id", R"("c")"}, {"end", R"("25:00")"}})}
            << QList<int>{0, 3, 0} << u"3 registratie(s) overgeslagen: 3 met een ongeldige datum of tijd."_s;
        QTest::newRow("client of another") << QByteArrayList{clash, before} << QList<int>{0, 0, 1}
                                           << "1 registratie(s) overgeslagen: 1 met een klantnaam of btw-nummer van "
                                              "een andere klant.";
        // Four elements give three skips, as the repeat is not counted. The text names the reasons
        // in a fixed order, although the clash comes before the incomplete entry in the list.
        QTest::newRow("every reason")
            << QByteArrayList{before, clash, "null", entry_json({{"id", R"("d")"}, {"date", R"("03-06-2024")"}})}
            << QList<int>{1, 1, 1}
            << "3 registratie(s) overgeslagen: 1 onvolledig, 1 met een ongeldige datum of tijd, 1 met een klantnaam "
               "of btw-nummer van een andere klant.";
    }

    void skipped_entries_are_counted_by_reason() {
        QFETCH(QByteArrayList, entries);
        QFETCH(QList<int>, counts);
        QFETCH(QString, text);
        StoreFixture store;
        store.db->add_customer("Alpha", "BE0123456789");
        store.db->add_customer("Beta");
        // Stored straight through the database, past the message reader, so it uses the member
        // names of incoming_entry() and not those of the payload. It must be there before the
        // import for "eerder" to count as a repeat.
        QVERIFY(store.db->import_mobile_entry(incoming_entry(QJsonObject{{"deviceEntryId", "eerder"},
                                                                         {"workDate", "2024-06-03"},
                                                                         {"startTime", "09:00"},
                                                                         {"endTime", "10:00"},
                                                                         {"customerName", "Acme"}})));

        const HoursImport result = import_hours_message(*store.db, message_of(payload_json(entries)));
        QVERIFY(!result.failure);
        // The extra parentheses keep the commas inside the braces from splitting the arguments of
        // the macro.
        QCOMPARE((QList<int>{result.skipped_incomplete, result.skipped_date_or_time, result.skipped_client}), counts);
        // Reasons with a count of 0 are left out of the text, and with no skips at all it is
        // empty.
        QCOMPARE(skipped_entries_text(result), text);
    }

    void failed_message_stores_nothing_data() {
        QTest::addColumn<QString>("text");
        // The failure travels as an int and is cast back to HoursFailure for the comparison.
        QTest::addColumn<int>("failure");
        const QString good = message_of(payload_json({entry_with_id(1)}));
        QTest::newRow("no marker") << QStringLiteral("Tot morgen") << int(HoursFailure::NotAMessage);
        // One character less means that the end of the JSON is lost, so the word cannot give a
        // complete object.
        QTest::newRow("word cut short") << good.chopped(1) << int(HoursFailure::DamagedMessage);
        // Sound base64 and sound JSON, but the outermost value is a list where an object is
        // needed.
        QTest::newRow("not an object") << message_of("[" + entry_with_id(1) + "]") << int(HoursFailure::DamagedMessage);
    }

    void failed_message_stores_nothing() {
        QFETCH(QString, text);
        QFETCH(int, failure);
        StoreFixture store;
        const HoursImport result = import_hours_message(*store.db, text);
        QCOMPARE(result.failure, std::optional<HoursFailure>(HoursFailure(failure)));
        // These failures come before the first entry is handled, so nothing may have been stored,
        // unlike with an unpaired surrogate.
        QVERIFY(result.stored.empty());
        QCOMPARE(count_entries(store), 0);
    }

    void document_names_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        // Only the name is judged: these files need not exist. Upper and lower case are alike.
        QTest::newRow("tavimosto") << u"/tmp/uren.tavimosto"_s << true;
        QTest::newRow("older extension") << u"/tmp/uren.vedorask"_s << true;
        QTest::newRow("capitals") << u"/tmp/UREN.TAVIMOSTO"_s << true;
        QTest::newRow("mixed case") << u"uren.VedoRask"_s << true;
        QTest::newRow("last extension counts") << u"/tmp/uren.txt.tavimosto"_s << true;
        // The last dot starts the extension, which leaves "." as the name in front of it, and that
        // is enough. In the next row nothing is left in front.
        QTest::newRow("dot before the extension") << u"/tmp/..tavimosto"_s << true;
        QTest::newRow("only the extension") << u"/tmp/.tavimosto"_s << false;
        QTest::newRow("only the older extension") << u".vedorask"_s << false;
        QTest::newRow("other extension last") << u"/tmp/uren.tavimosto.txt"_s << false;
        QTest::newRow("JSON file") << u"/tmp/uren.json"_s << false;
        QTest::newRow("no extension") << u"/tmp/uren"_s << false;
        // The extension must be on the last part of the path; one on a folder does not count.
        QTest::newRow("extension on the folder") << u"/tmp/uren.tavimosto/bestand"_s << false;
        // The name is not trimmed, so the blank belongs to the extension and makes it a different
        // one.
        QTest::newRow("trailing blank") << u"/tmp/uren.tavimosto "_s << false;
    }

    void document_names() {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QCOMPARE(is_hours_document_name(path), accepted);
    }

    void documents_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("outcome"); // -1: read with the entry stored; otherwise the failure kind

        const QByteArray payload = payload_json({entry_with_id(1)});
        const int read = -1;
        // There are two stages at which a document can fail. DamagedDocument comes from reading
        // the file: its name, its encoding or its JSON. DamagedMessage comes later, when the JSON
        // is sound but is not a valid hours payload.
        const int damaged_document = int(HoursFailure::DamagedDocument);
        const int damaged_message = int(HoursFailure::DamagedMessage);
        QTest::newRow("document") << u"uren.tavimosto"_s << payload << read;
        QTest::newRow("capital extension") << u"UREN.TAVIMOSTO"_s << payload << read;
        QTest::newRow("older extension") << u"uren.vedorask"_s << payload << read;
        QTest::newRow("white space around the value") << u"uren.tavimosto"_s << "\r\n  " + payload + "\n\n" << read;
        // The content is good in this row and the next, so only the name can be the reason for
        // refusing.
        QTest::newRow("only the extension") << u".tavimosto"_s << payload << damaged_document;
        QTest::newRow("other extension") << u"uren.json"_s << payload << damaged_document;
        // A byte-order mark is not skipped as white space is: the document is refused.
        QTest::newRow("byte-order mark") << u"uren.tavimosto"_s << "\xEF\xBB\xBF" + payload << damaged_document;
        // The byte 0xFF cannot occur in UTF-8. Even in a member that the import does not use, it
        // damages the document.
        QTest::newRow("not UTF-8") << u"uren.tavimosto"_s << QByteArray("{\"version\":1,\"entries\":[],\"x\":\"\xFF\"}")
                                   << damaged_document;
        QTest::newRow("not JSON") << u"uren.tavimosto"_s << payload.chopped(1) << damaged_document;
        // JSON asks for a digit after the decimal point, so "1." is refused here although a
        // lenient reader might take it.
        QTest::newRow("not strict JSON") << u"uren.tavimosto"_s << QByteArray(R"({"version":1,"entries":[1.]})")
                                         << damaged_document;
        QTest::newRow("empty file") << u"uren.tavimosto"_s << QByteArray() << damaged_document;
        QTest::newRow("a JSON list") << u"uren.tavimosto"_s << "[" + payload + "]" << damaged_message;
        QTest::newRow("a JSON number") << u"uren.tavimosto"_s << QByteArray("5") << damaged_message;
        // A JSON text that looks like a message is not unpacked as one; the document must hold the
        // payload object itself.
        QTest::newRow("a JSON text") << u"uren.tavimosto"_s << QByteArray(R"("VEDO_RASK_DATA:abc")") << damaged_message;
        // The version must be a number. The text "1" is not converted, although numbers are
        // accepted as texts elsewhere.
        QTest::newRow("version as text") << u"uren.tavimosto"_s << QByteArray(R"({"version":"1","entries":[]})")
                                         << damaged_message;
    }

    void documents() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, outcome);
        StoreFixture store;
        QTemporaryDir folder;
        const QString path = write_file(folder, name, content);
        const HoursDocument document = read_hours_document(path);
        // Reading straight to the payload gives what reading the written-back message gives.
        const HoursPayload direct = read_hours_document_payload(path);
        // A damaged document has no message to go on with, so both readers are checked for the
        // same failure and the rest is left out.
        if (outcome == int(HoursFailure::DamagedDocument)) {
            QCOMPARE(document.failure, std::optional<HoursFailure>(HoursFailure::DamagedDocument));
            QCOMPARE(direct.failure, std::optional<HoursFailure>(HoursFailure::DamagedDocument));
            return;
        }
        const HoursPayload via_message = read_hours_message(document.message);
        // Both routes must agree on failures as well: a list or a number has to give the same
        // failure kind directly and through the message.
        QCOMPARE(direct.failure, via_message.failure);
        QCOMPARE(direct.payload, via_message.payload);
        // For the remaining rows the document stage succeeded, even where the payload is wrong;
        // that fault shows only in the import below.
        QVERIFY(!document.failure);
        QVERIFY(document.message.startsWith("VEDO_RASK_DATA:"));
        const HoursImport result = import_hours_message(*store.db, document.message);
        if (outcome == -1) {
            QVERIFY(!result.failure);
            QCOMPARE(stored_ids(result), QStringList({"e1"}));
        } else {
            QCOMPARE(result.failure, std::optional<HoursFailure>(HoursFailure(outcome)));
        }
    }

    void unreadable_documents() {
        // Nothing here may be opened or read to its end: a pipe waits for a writer for ever, a device never
        // ends or has no size. Each is a damaged document, and the reading returns.
        QTemporaryDir folder;
        // Every path in this test ends in an accepted extension, so none is refused for its name.
        // This one is a folder, and "weg.tavimosto" below does not exist.
        QVERIFY(QDir(folder.path()).mkdir("map.tavimosto"));
        QStringList paths = {folder.filePath("map.tavimosto"), folder.filePath("weg.tavimosto")};
#ifdef Q_OS_UNIX
        const QString pipe = folder.filePath("pijp.tavimosto");
        // Opening a pipe for reading blocks until someone writes to it, so the reader has to look
        // at the kind of file before it opens it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString endless = folder.filePath("nul.tavimosto");
        // The link has an ordinary name but leads to a device. The reader must judge the target,
        // not the link.
        QVERIFY(QFile::link("/dev/zero", endless));
        const QString device = folder.filePath("leeg.tavimosto");
        // This device reports no content at all, so a check on size alone would take it for an
        // empty file.
        QVERIFY(QFile::link("/dev/null", device));
        paths << pipe << endless << device;
#else
        qInfo("Not on this system: a named pipe and links to /dev/zero and /dev/null (Unix only)");
#endif
        for (const QString& path : paths) {
            // A reader that opened the pipe would hang here instead of failing the comparison.
            // Both readers are tried on each path.
            QCOMPARE(read_hours_document(path).failure, std::optional<HoursFailure>(HoursFailure::DamagedDocument));
            QCOMPARE(read_hours_document_payload(path).failure,
                     std::optional<HoursFailure>(HoursFailure::DamagedDocument));
        }
    }

    void oversized_document_is_damaged() {
        // A sound payload followed by white space up to one byte past the limit: the size alone refuses it.
        QTemporaryDir folder;
        const QString path = write_file(folder, "groot.tavimosto", payload_json({entry_with_id(1)}));
        {
            // The inner block closes the file before the readers open it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            const QByteArray blanks(1024 * 1024, ' ');
            // Adds whole blocks of 1 MiB as long as they fit within the limit, so the loop ends
            // with less than one block of room left.
            while (file.size() + blanks.size() <= MAX_HOURS_DOCUMENT_BYTES)
                QCOMPARE(file.write(blanks), blanks.size());
            // Between 1 byte and 1 MiB: the room that is left plus the one byte that goes over the
            // limit.
            const QByteArray rest(MAX_HOURS_DOCUMENT_BYTES + 1 - file.size(), ' ');
            QCOMPARE(file.write(rest), rest.size());
            QVERIFY(file.flush());
            // The test rests on being exactly one byte over, so the size is confirmed after the
            // flush.
            QCOMPARE(file.size(), MAX_HOURS_DOCUMENT_BYTES + 1);
        }
        QCOMPARE(read_hours_document(path).failure, std::optional<HoursFailure>(HoursFailure::DamagedDocument));
        QCOMPARE(read_hours_document_payload(path).failure, std::optional<HoursFailure>(HoursFailure::DamagedDocument));

        // One byte less is a document like any other.
        QVERIFY(QFile::resize(path, MAX_HOURS_DOCUMENT_BYTES));
        // The limit itself is still allowed. The resize took away one blank from the end, so the
        // JSON is whole and its entry is read.
        const HoursPayload read = read_hours_document_payload(path);
        QVERIFY(!read.failure);
        QCOMPARE(read.payload.value("entries").toArray().size(), 1);
    }

    void document_reads_like_its_payload() {
        // Non-ASCII text, numbers of both kinds, a nested unknown key and a customer table: the document's
        // message must give the same records as the payload sent as a message directly.
        const QByteArray payload = payload_json(
            {
                entry_json({{"id", "2.0"},
                            {"task", R"("Caf\u00e9 \ud83d\ude00 schilderen")"},
                            {"customer", nullptr},
                            {"customerId", "12"}}),
                entry_json({{"id", "123456789012345678"}, {"task", R"("Tegels")"}, {"extra", R"({"a":[1,2.5]})"}}),
                entry_json({{"id", "-0.25"}, {"customer", "\"Caf\xC3\xA9 Noord\""}, {"billable", "0"}}),
            },
            R"("customers":[{"id":12.0,"name":"Oud"},{"id":"12","name":"Bakkerij \u00c9mile","vat":"BE0444"}],)");
        // Each route gets a store of its own. In a shared one the second import would find the ids
        // of the first and store nothing.
        StoreFixture direct_store;
        const HoursImport direct = import_hours_message(*direct_store.db, message_of(payload));
        // 2.0 is written as "2". The long id is above 2^53, so it would lose its last digits if
        // writing the message back turned it into a double.
        QCOMPARE(stored_ids(direct), QStringList({"2", "123456789012345678", "-0.25"}));

        StoreFixture document_store;
        QTemporaryDir folder;
        const HoursDocument document = read_hours_document(write_file(folder, "uren.tavimosto", payload));
        QVERIFY(!document.failure);
        const HoursImport from_document = import_hours_message(*document_store.db, document.message);
        QVERIFY(!from_document.failure);
        // Compares whole records, so a difference in any member between the two routes shows.
        QCOMPARE(from_document.stored, direct.stored);
        QCOMPARE(entry_by_source(*document_store.db, "2").value().description(),
                 QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x98\x80 schilderen"));
        // The ids 12.0 and "12" are one id in the customer table, and the later row gives the
        // name.
        QCOMPARE(entry_by_source(*document_store.db, "2").value().customer_name(),
                 QString::fromUtf8("Bakkerij \xC3\x89mile"));
        // This name was sent as raw UTF-8 bytes instead of escapes, and must come out just as
        // well.
        QCOMPARE(entry_by_source(*document_store.db, "-0.25").value().customer_name(),
                 QString::fromUtf8("Caf\xC3\xA9 Noord"));
    }

    void document_with_unpaired_surrogate_fails_when_stored() {
        StoreFixture store;
        QTemporaryDir folder;
        const QByteArray payload =
            payload_json({entry_with_id(1), entry_json({{"id", R"("e2")"}, {"customer", R"("\udc00")"}})});
        const HoursDocument document = read_hours_document(write_file(folder, "uren.tavimosto", payload));
        QVERIFY(!document.failure);
        const HoursImport result = import_hours_message(*store.db, document.message);
        // The kind is DamagedMessage although the text came from a file, because the failure
        // arises while the entries are stored. Entry e1 stays stored here too.
        QCOMPARE(result.failure, std::optional<HoursFailure>(HoursFailure::DamagedMessage));
        QCOMPARE(stored_ids(result), QStringList({"e1"}));
        QCOMPARE(count_entries(store), 1);
    }
};

// Runs the tests without a display; nothing in them opens a window.
QTEST_GUILESS_MAIN(TestHoursImport)
#include "test_hours_import.moc"

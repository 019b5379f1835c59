// The entry list is read page by page (order from the index, rows in storage order) instead of through the
// joined and ordered query. Whatever a store holds, it must give exactly what that query gives: the same
// rows, the same fields and the same order, with and without search and category filter.
#include "support/fixed_clock.h"

#include "model/hours_model.h"
#include "store/database.h"
#include "store/entry_search.h"
#include "store/import_batches.h"
#include "store/paths.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <future>
#include <map>

using namespace Qt::StringLiterals;

namespace {

QString field(const std::optional<QString>& text) {
    return text ? QStringLiteral("'") + *text + QLatin1Char('\'') : QStringLiteral("NULL");
}

QString field(std::optional<qint64> number) {
    return number ? QString::number(*number) : QStringLiteral("NULL");
}

QString line(const EntryRow& row) {
    return QStringList{QString::number(row.id),
                       QString::number(row.project_id),
                       row.work_date(),
                       row.start_time(),
                       row.end_time(),
                       row.description(),
                       QString::number(row.billable),
                       row.created_at(),
                       field(row.customer_id()),
                       field(row.billit_order_id()),
                       field(row.billed_at()),
                       field(row.mobile_source_id()),
                       field(row.mobile_employee()),
                       field(row.mobile_company()),
                       field(row.mobile_employee_role()),
                       field(row.mobile_employee_number()),
                       row.project_name(),
                       row.project_color(),
                       row.customer_name(),
                       row.customer_vat_number(),
                       row.customer_email(),
                       QString::number(row.customer_hourly_rate_cents())}
        .join(QLatin1Char('|'));
}

QStringList lines(const std::vector<EntryRow>& rows) {
    QStringList result;
    for (const EntryRow& row : rows)
        result << line(row);
    return result;
}

QStringList lines(const EntryList& rows) {
    return lines(rows.to_vector());
}

// The joined query itself, on a connection of its own.
QStringList joined_query(const QString& search, qint64 project) {
    sql::Connection connection(db_path());
    auto query = connection.prepare(Database::entry_list_sql());
    if (search.isEmpty())
        query->bind_null(":pattern");
    else
        query->bind(":pattern", QLatin1Char('%') + search.toLower() + QLatin1Char('%'));
    query->bind(":project", project);
    QStringList result;
    while (query->step()) {
        QStringList fields;
        for (int column = 0; column < query->column_count(); ++column) {
            if (query->is_null(column))
                fields << QStringLiteral("NULL");
            else if (query->column_name(column) == "id" || query->column_name(column) == "project_id" ||
                     query->column_name(column) == "billable" || query->column_name(column) == "customer_id" ||
                     query->column_name(column) == "billit_order_id" ||
                     query->column_name(column) == "customer_hourly_rate_cents")
                fields << QString::number(query->integer(column));
            else if (query->column_name(column).startsWith("mobile_") || query->column_name(column) == "billed_at")
                fields << QStringLiteral("'") + query->text(column) + QLatin1Char('\'');
            else
                fields << query->text(column);
        }
        result << fields.join(QLatin1Char('|'));
    }
    return result;
}

// Clients, categories and entries with ties in date and time, clients and none, senders with empty and
// absent fields, a billed entry and texts that a search finds in the description or the client name.
void fill(sql::Connection& raw) {
    raw.exec("INSERT INTO customers (id, name, vat_number, email, hourly_rate_cents) VALUES"
             " (1, 'Acme BV', 'BE0123456789', 'a@acme.test', 6550), (2, 'Bakkerij Mont', '', '', 0),"
             " (3, 'Zonder uren', 'X', 'x@x.test', 100);"
             "INSERT INTO projects (id, name, color) VALUES (7, 'Montage', '#d85757');"
             "INSERT INTO entries (project_id, work_date, start_time, end_time, description, billable, created_at,"
             " customer_id, billit_order_id, billed_at, mobile_source_id, mobile_employee, mobile_company,"
             " mobile_employee_role, mobile_employee_number) VALUES"
             " (1, '2024-06-03', '09:00', '10:00', 'montage keuken', 1, 'c1', 1, NULL, NULL, NULL, NULL, NULL,"
             "  NULL, NULL),"
             " (7, '2024-06-03', '09:00', '10:00', 'same slot', 0, 'c2', 2, NULL, NULL, 'd-1', 'Jan', '', '',"
             "  '4711'),"
             " (7, '2024-06-03', '13:00', '14:00', 'afternoon', 1, 'c3', NULL, NULL, NULL, 'd-2', 'Jan', '', '',"
             "  '4711'),"
             " (2, '2023-12-31', '23:00', '23:59', 'oudjaar', 1, 'c4', 1, 815, '2024-01-02T10:00:00', NULL, NULL,"
             "  NULL, NULL, NULL),"
             " (3, '2024-06-04', '08:00', '09:30', 'Café MONT', 1, 'c5', 3, NULL, NULL, 'd-3', NULL, 'Firma',"
             "  NULL, NULL),"
             " (1, '2024-06-03', '09:00', '10:00', 'third in the slot, CAFÉ', 1, 'c6', 1, NULL, NULL, NULL, NULL,"
             "  NULL, NULL, NULL),"
             " (2, '2024-06-05', '7:5', 'later', 'a time from elsewhere', 1, 'c7', 2, NULL, NULL, NULL, NULL,"
             "  NULL, NULL, NULL)");
}

// The ids of the rows in the list.
QList<qint64> ids_of(const std::vector<EntryRow>& rows) {
    QList<qint64> ids;
    for (const EntryRow& row : rows)
        ids << row.id;
    return ids;
}

QList<qint64> ids_at(const std::vector<EntryRow>& rows, const std::vector<std::uint32_t>& places) {
    QList<qint64> ids;
    for (const std::uint32_t place : places)
        ids << rows[place].id;
    return ids;
}

EntryValues entry_values(const QString& date, const QString& start, const QString& description,
                         std::optional<qint64> client = std::nullopt) {
    return EntryValues{client, 1, date, start, QStringLiteral("23:00"), description, 1};
}

} // namespace

class TestEntryList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The list held in blocks gives the same rows in the same order as one sorted vector, through inserts
    // (blocks split), erases (blocks emptied and dropped), lookups by place and by row, whatever the order of
    // the writes.
    void blocks_keep_the_list_in_order() {
        QRandomGenerator random(1234);
        const auto make_row = [&](qint64 id) {
            EntryRow row;
            row.id = id;
            // Few dates and times, so that ties are broken by the id.
            row.set_work_date(QStringLiteral("2024-06-%1").arg(1 + random.bounded(20), 2, 10, QLatin1Char('0')));
            row.set_start_time(QStringLiteral("%1:00").arg(8 + random.bounded(3), 2, 10, QLatin1Char('0')));
            row.plain_order = true;
            return row;
        };
        std::vector<EntryRow> start;
        for (qint64 id = 1; id <= 3000; ++id)
            start.push_back(make_row(id));
        std::sort(start.begin(), start.end(), listed_before);
        std::vector<EntryRow> oracle = start;
        EntryList list(std::move(start));
        const auto ids = [](const auto& rows) {
            std::vector<qint64> result;
            for (const EntryRow& row : rows)
                result.push_back(row.id);
            return result;
        };
        qint64 next = 3001;
        for (int step = 0; step < 6000; ++step) {
            if (oracle.empty() || random.bounded(3) != 0) {
                EntryRow row = make_row(next++);
                const auto at = std::lower_bound(oracle.begin(), oracle.end(), row, listed_before);
                const auto expected = static_cast<std::size_t>(at - oracle.begin());
                oracle.insert(at, row);
                QCOMPARE(list.insert(std::move(row)), expected);
            } else {
                const std::size_t place = random.bounded(static_cast<quint32>(oracle.size()));
                QCOMPARE(list.place_of(oracle[place]), place);
                QCOMPARE(list[place].id, oracle[place].id);
                oracle.erase(oracle.begin() + static_cast<std::ptrdiff_t>(place));
                list.erase(place);
            }
            QCOMPARE(list.size(), oracle.size());
        }
        QCOMPARE(ids(list), ids(oracle));
        QVERIFY(oracle.size() > 2 * EntryList::MAX_BLOCK);
        for (std::size_t place = 0; place < oracle.size(); place += 97)
            QCOMPARE(list[place].id, oracle[place].id);
        QCOMPARE(ids(list.first(5)), ids(std::vector<EntryRow>(oracle.begin(), oracle.begin() + 5)));
        while (!list.empty())
            list.erase(list.size() / 2);
        QVERIFY(list.begin() == list.end());
        list.insert(make_row(next));
        QCOMPARE(list.front().id, next);
    }

    void same_as_the_joined_query_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("read_by_pages");
        QTest::newRow("plain") << u""_s << true;
        QTest::newRow("category deleted: its entries drop out") << u"DELETE FROM projects WHERE id = 7"_s << true;
        QTest::newRow("client deleted: empty client fields") << u"DELETE FROM customers WHERE id = 1"_s << true;
        QTest::newRow("odd values in the columns")
            << "UPDATE customers SET email = 42, hourly_rate_cents = '65.5' WHERE id = 2;"
               "UPDATE entries SET description = 12.5, billed_at = 7, billable = 'ja' WHERE id = 3;"
               "UPDATE entries SET description = CAST(x'C3' AS TEXT) WHERE id = 6"
            << true;
        // A moment in the store's own layout is held packed, anything near it as text: each must read back as
        // stored.
        QTest::newRow("moments in and near the store's layout")
            << "UPDATE entries SET created_at = '2024-06-05 10:15:42', billed_at = '2024-06-05T10:15:42Z' WHERE id = 1;"
               "UPDATE entries SET created_at = '２０２４-06-05T10:15:42', billed_at = '0000-00-00T00:00:00' WHERE id "
               "= 2;"
               "UPDATE entries SET created_at = '2024-06-05T10:15:4', billed_at = '9999-99-99T99:99:99' WHERE id = 3;"
               "UPDATE entries SET created_at = '2024-06-05t10:15:42', billed_at = '' WHERE id = 4;"
               "UPDATE entries SET created_at = 20240605101542, billed_at = CAST('2024-06-05T10:15:42' AS BLOB)"
               " WHERE id = 5;"
               "UPDATE entries SET created_at = '', billed_at = '2024-06-05T10:15:42' || char(0) WHERE id = 6;"
               "UPDATE entries SET created_at = '2024/06/05T10:15:42', billed_at = '2024-06-05T10-15-42' WHERE id = 7"
            << true;
        QTest::newRow("category reference that is not a number")
            << u"UPDATE entries SET project_id = 'x' WHERE id = 2"_s << false;
        QTest::newRow("client reference that is a fraction")
            << u"UPDATE entries SET customer_id = 1.5 WHERE id = 1"_s << false;
        QTest::newRow("ids far apart") << u"UPDATE entries SET id = 1000000000000 WHERE id = 5"_s << false;
        QTest::newRow("entries added after a delete") << "DELETE FROM entries WHERE id = 2;"
                                                         "INSERT INTO entries (project_id, work_date, start_time,"
                                                         " end_time, description, created_at)"
                                                         " VALUES (1, '2024-06-03', '09:00', '10:00', 'new', 'c8')"
                                                      << true;
    }
    void same_as_the_joined_query() {
        QFETCH(QString, change);
        QFETCH(bool, read_by_pages);
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        FixedClock clock;
        Database db(db_path(), clock);
        {
            sql::Connection raw(db_path());
            fill(raw);
            if (!change.isEmpty())
                raw.exec(change.toUtf8().constData());
        }
        QCOMPARE(db.read_entry_list(QString(), 0).has_value(), read_by_pages);
        const std::vector<std::pair<QString, qint64>> filters = {{"", 0}, {"mont", 0}, {"MONT", 0}, {"", 1},
                                                                 {"", 7}, {"mont", 7}, {"_", 2},    {"zzz", 0}};
        for (const auto& [search, project] : filters) {
            const QStringList expected = joined_query(search, project);
            QCOMPARE(lines(db.entries(search, project)), expected);
        }
        QVERIFY(!joined_query(QString(), 0).isEmpty());
    }

    // A table left by another program, whose ids are not the row ids: stored out of order, and once twice.
    void table_without_row_ids() {
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        QDir().mkpath(app_dir());
        {
            sql::Connection raw(db_path());
            raw.exec("CREATE TABLE entries (id INTEGER, project_id INTEGER NOT NULL, work_date TEXT NOT NULL,"
                     " start_time TEXT NOT NULL, end_time TEXT NOT NULL, description TEXT NOT NULL,"
                     " billable INTEGER NOT NULL DEFAULT 1, created_at TEXT NOT NULL);"
                     "INSERT INTO entries VALUES (30, 1, '2024-06-01', '09:00', '10:00', 'thirty', 1, 'c'),"
                     " (10, 1, '2024-06-02', '09:00', '10:00', 'ten', 1, 'c'),"
                     " (20, 2, '2024-06-01', '09:00', '10:00', 'twenty', 1, 'c')");
        }
        FixedClock clock;
        Database db(db_path(), clock);
        QVERIFY(db.read_entry_list(QString(), 0).has_value());
        QCOMPARE(lines(db.entries()), joined_query(QString(), 0));
        QCOMPARE(lines(db.entries("t", 0)), joined_query("t", 0));

        // An entry added here gets no id of its own: the window's list cannot place it by id, and reads anew.
        HoursModel model(db, clock);
        model.load();
        model.add_entry(entry_values("2024-06-03", "09:00", "added here"));
        QVERIFY(model.read_whole_list());
        QCOMPARE(lines(*model.entries()), lines(db.entries()));
        sql::Connection(db_path()).exec("DELETE FROM entries WHERE description = 'added here'");

        sql::Connection(db_path()).exec(
            "INSERT INTO entries (id, project_id, work_date, start_time, end_time, description, created_at)"
            " VALUES (10, 3, '2024-06-02', '09:00', '10:00', 'ten again', 'c')");
        QVERIFY(!db.read_entry_list(QString(), 0).has_value());
        QCOMPARE(lines(db.entries()), joined_query(QString(), 0));
        QCOMPARE(db.entries().size(), 4u);
    }

    // Rows with the same sender share it; a row without any sender field has none.
    void senders_are_shared() {
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        FixedClock clock;
        Database db(db_path(), clock);
        fill(*std::make_unique<sql::Connection>(db_path()));
        // Senders that differ only in a value's type, in where one column ends and the next begins, or in a NULL
        // against an empty text are different senders.
        sql::Connection(db_path()).exec(
            "INSERT INTO entries (project_id, work_date, start_time, end_time, description, billable, created_at,"
            " mobile_employee, mobile_company, mobile_employee_role, mobile_employee_number) VALUES"
            " (1, '2024-06-01', '08:00', '09:00', 'number as bytes', 1, 'c', 'Jan', '', '', x'34373131'),"
            " (1, '2024-06-01', '09:00', '10:00', 'number as text', 1, 'c', 'Jan', '', '', '4711'),"
            " (1, '2024-06-01', '10:00', '11:00', 'ab|c', 1, 'c', 'ab', 'c', NULL, NULL),"
            " (1, '2024-06-01', '11:00', '12:00', 'a|bc', 1, 'c', 'a', 'bc', NULL, NULL),"
            " (1, '2024-06-01', '12:00', '13:00', 'empty company', 1, 'c', 'Jan', '', NULL, NULL),"
            " (1, '2024-06-01', '13:00', '14:00', 'no company', 1, 'c', 'Jan', NULL, NULL, NULL),"
            " (1, '2024-06-01', '14:00', '15:00', 'no company again', 1, 'c', 'Jan', NULL, NULL, NULL)");
        for (const std::vector<EntryRow>& rows : {db.entries(), db.entries("a", 0)}) {
            std::map<QString, const EntryRow*> by_description;
            for (const EntryRow& row : rows)
                by_description[row.description()] = &row;
            const auto sender = [&](const char* description) { return by_description.at(description)->sender.get(); };
            QCOMPARE(sender("same slot"), sender("afternoon"));
            QVERIFY(sender("same slot"));
            QVERIFY(!sender("third in the slot, CAFÉ"));
            QCOMPARE(sender("no company"), sender("no company again"));
            QCOMPARE(sender("number as text"), sender("same slot"));
            for (const auto& [one, other] : {std::pair{"number as bytes", "number as text"}, std::pair{"ab|c", "a|bc"},
                                             std::pair{"empty company", "no company"}})
                QVERIFY2(sender(one) != sender(other), one);
            QCOMPARE(*sender("ab|c")->company, u"c"_s);
            QCOMPARE(*sender("a|bc")->company, u"bc"_s);
        }
    }

    // The search in memory against the store's own query, over stores with odd texts and odd search texts.
    // Where memory cannot match a text exactly as SQLite does, it must say so and leave the answer to the store.
    void search_in_memory_matches_the_store_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("in_memory");
        QTest::newRow("plain") << u""_s << true;
        QTest::newRow("accents, capitals beyond ASCII, a character outside the basic plane")
            << "UPDATE entries SET description = 'ÉCOLE école Straße 😀x ΟΔΟΣ οδος οδοσήμανση' WHERE id = 2;"
               "UPDATE customers SET name = 'İstanbul Ǆemal K' WHERE id = 2"
            << true;
        QTest::newRow("a number as description (kept as text)")
            << u"UPDATE entries SET description = 12.5 WHERE id = 3"_s << true;
        QTest::newRow("a description stored as bytes")
            << u"UPDATE entries SET description = x'6D6F6E74' WHERE id = 3"_s << false;
        QTest::newRow("a NUL in a description")
            << u"UPDATE entries SET description = CAST(x'6D6F6E00617A' AS TEXT) WHERE id = 1"_s << false;
        QTest::newRow("bytes that are no UTF-8")
            << u"UPDATE entries SET description = CAST(x'6DC36F6E74' AS TEXT) WHERE id = 6"_s << false;
        QTest::newRow("a client name stored as bytes")
            << u"UPDATE customers SET name = x'4D6F6E74' WHERE id = 1"_s << false;
        QTest::newRow("client deleted") << u"DELETE FROM customers WHERE id = 1"_s << true;
        QTest::newRow("a sender's name beyond ASCII")
            << u"UPDATE entries SET mobile_employee = 'Jan Ἀλέξανδρος Café' WHERE id = 3"_s << true;
        QTest::newRow("a sender's name stored as bytes")
            << u"UPDATE entries SET mobile_employee = x'4A616E' WHERE id = 2"_s << false;
        QTest::newRow("a number as sender's name (kept as text)")
            << u"UPDATE entries SET mobile_employee = 12.5 WHERE id = 2"_s << true;
    }
    void search_in_memory_matches_the_store() {
        QFETCH(QString, change);
        QFETCH(bool, in_memory);
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        FixedClock clock;
        Database db(db_path(), clock);
        {
            sql::Connection raw(db_path());
            fill(raw);
            if (!change.isEmpty())
                raw.exec(change.toUtf8().constData());
        }
        const std::vector<EntryRow> all = db.entries();
        const QStringList searches = {u"mont"_s,        u"MONT"_s,   u"%"_s,    u"_"_s,    u"%%"_s,
                                      u"m%t"_s,         u"m_n"_s,    u"café"_s, u"CAFÉ"_s, u"é"_s,
                                      u"É"_s,           u"ss"_s,     u"ß"_s,    u"ΟΔΟΣ"_s, u"οδοσ"_s,
                                      u"😀"_s,           u"_x"_s,     u"i̇"_s,    u"İ"_s,    u"ǆ"_s,
                                      u"k"_s,           u"\u212A"_s, u"e%"_s,   u"%e"_s,   QString(u"mon\0"_s),
                                      QString(u"\0"_s), u"zzz"_s,    u" "_s,    u"'"_s,    u"jan"_s,
                                      u"JA"_s,          u"12"_s};
        // The sender's name is searched too: "jan" finds the two entries Jan sent, and nothing else here.
        if (change.isEmpty())
            QCOMPARE(ids_of(db.entries(u"jan"_s, 0)), (QList<qint64>{3, 2}));
        for (const qint64 project : {0, 1, 7}) {
            for (const QString& search : searches) {
                const std::optional<std::vector<std::uint32_t>> found = find_entries(all, search, project);
                QCOMPARE(found.has_value(), in_memory);
                if (found)
                    QCOMPARE(ids_at(all, *found), ids_of(db.entries(search, project)));
            }
        }
    }

    // Many random texts and patterns from a small alphabet of awkward characters: memory and SQLite agree.
    void search_in_memory_matches_random_texts() {
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        FixedClock clock;
        Database db(db_path(), clock);
        const QStringList alphabet = {u"a"_s, u"A"_s, u"b"_s, u"é"_s, u"É"_s, u"σ"_s,  u"ς"_s,
                                      u"Σ"_s, u"😀"_s, u"%"_s, u"_"_s, u" "_s, u"ab"_s, u"ß"_s};
        QRandomGenerator random(4711);
        const auto text = [&](int longest) {
            QString result;
            for (int length = random.bounded(longest + 1); length > 0; --length)
                result += alphabet[random.bounded(static_cast<int>(alphabet.size()))];
            return result;
        };
        auto writes = db.write_batch();
        for (int i = 0; i < 300; ++i)
            db.add_entry(entry_values(u"2024-06-03"_s, u"09:00"_s, text(8)));
        writes.commit();
        const std::vector<EntryRow> all = db.entries();
        int matched = 0, narrowed = 0;
        for (int i = 0; i < 300; ++i) {
            const QString search = text(4);
            const std::optional<std::vector<std::uint32_t>> found = find_entries(all, search, std::nullopt);
            QVERIFY(found);
            const QList<qint64> expected = ids_of(db.entries(search, std::nullopt));
            QVERIFY2(ids_at(all, *found) == expected, qPrintable(search));
            matched += expected.isEmpty() || expected.size() == static_cast<qsizetype>(all.size()) ? 0 : 1;

            // Typing on: when the longer text narrows the search, looking only at what was found suffices.
            const QString longer = search + text(2);
            if (narrows_search(search, longer)) {
                ++narrowed;
                const std::optional<std::vector<std::uint32_t>> within =
                    find_entries(all, longer, std::nullopt, &*found);
                QVERIFY(within);
                QVERIFY2(ids_at(all, *within) == ids_of(db.entries(longer, std::nullopt)), qPrintable(longer));
            }
        }
        QVERIFY(matched > 100); // most searches find some rows and not others
        QVERIFY(narrowed > 100);
    }

    void narrowing_data() {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("narrows");
        QTest::newRow("a letter more") << u"mon"_s << u"mont"_s << true;
        QTest::newRow("a capital more") << u"mon"_s << u"monT"_s << true;
        QTest::newRow("a letter less") << u"mont"_s << u"mon"_s << false;
        QTest::newRow("another text") << u"mon"_s << u"mot"_s << false;
        QTest::newRow("nothing typed before") << u""_s << u"m"_s << false;
        // A trailing capital sigma matched either sigma; followed by a letter it is the middle one only.
        QTest::newRow("sigma, then a letter") << u"ΟΣ"_s << u"ΟΣΑ"_s << false;
        // Before an apostrophe and the end a capital sigma is final; with a letter after them it is not.
        QTest::newRow("sigma before an apostrophe") << u"ΟΣ'"_s << u"ΟΣ'Α"_s << false;
        QTest::newRow("a wildcard more") << u"m"_s << u"m%"_s << true;
    }
    void narrowing() {
        QFETCH(QString, earlier);
        QFETCH(QString, search);
        QFETCH(bool, narrows);
        QCOMPARE(narrows_search(earlier, search), narrows);
    }

    // After every kind of write the window's list, patched or read anew, is exactly what a full read gives.
    void kept_list_follows_every_write() {
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        FixedClock clock;
        Database db(db_path(), clock);
        fill(*std::make_unique<sql::Connection>(db_path()));
        HoursModel model(db, clock);
        model.load();
        QVERIFY(model.read_whole_list()); // the first read takes everything
        model.refresh(HoursModel::Entries);
        QVERIFY(!model.read_whole_list()); // nothing written: nothing read
        QCOMPARE(lines(*model.entries()), lines(db.entries()));
        const auto row_of = [&](const QString& description) {
            for (const EntryRow& row : db.entries())
                if (row.description() == description)
                    return row;
            return EntryRow();
        };

        const auto id_of = [&](const QString& description) {
            for (const EntryRow& row : db.entries())
                if (row.description() == description)
                    return row.id;
            return qint64(-1);
        };
        struct Step {
            const char* what;
            std::function<void()> write;
            bool reads_all;
        };
        qint64 batch_id = 0;
        // A backup of the store as it was before every step, restored near the end.
        const QString backup = QDir(folder.path()).filePath("before.db");
        sql::Connection(db_path()).exec(("VACUUM INTO '" + backup + "'").toStdString().c_str());
        const std::vector<Step> steps = {
            {"a new entry at the top", [&] { model.add_entry(entry_values("2025-01-01", "08:00", "top")); }, false},
            {"a new entry tied in date and time with others",
             [&] { model.add_entry(entry_values("2024-06-03", "09:00", "tie", 1)); }, false},
            {"a new entry at the bottom", [&] { model.add_entry(entry_values("2020-01-01", "08:00", "bottom")); },
             false},
            {"an entry moved to another day",
             [&] { model.update_entry(row_of("top"), entry_values("2023-01-01", "07:00", "moved", 2)); }, false},
            {"an entry overwritten",
             [&] { model.overwrite_entry(id_of("moved"), entry_values("2023-01-02", "07:00", "moved again", 2)); },
             false},
            {"an entry deleted", [&] { model.delete_entry(row_of("afternoon")); }, false},
            {"entries billed",
             [&] {
                 model.mark_entries_billed({id_of("tie"), id_of("bottom")}, 912);
             },
             false},
            {"an entry imported",
             [&] {
                 IncomingEntry entry;
                 entry.device_entry_id = "m-1";
                 entry.work_date = "2024-06-03";
                 entry.start_time = "09:00";
                 entry.end_time = "09:30";
                 entry.customer_name = "Nieuwe klant";
                 entry.task_description = "imported";
                 entry.employee_name = "Jonas";
                 QVERIFY(model.write(HoursModel::Entries | HoursModel::Clients | HoursModel::Categories,
                                     [&](Database& store) {
                                         ImportBatch batch(store, ImportSource::document, "Jonas");
                                         const bool stored = store.import_mobile_entry(entry);
                                         batch.add_entry("m-1");
                                         batch.finish();
                                         batch_id = batch.id();
                                         return stored;
                                     }));
             },
             false},
            {"an import undone", [&] { QCOMPARE(model.undo_import(batch_id).removed, 1); }, false},
            {"several writes, one of them undone",
             [&] {
                 model.write(HoursModel::Entries, [&](Database& store) {
                     store.add_entry(entry_values("2024-07-01", "10:00", "kept"));
                     auto batch = store.write_batch();
                     store.add_entry(entry_values("2024-07-02", "10:00", "undone"));
                     store.delete_entry(id_of("kept"));
                 });
             },
             false},
            {"a category added: no row changes", [&] { model.add_category("Nieuw", "#123456"); }, false},
            {"a client added, deleted and added again: no row changes",
             [&] {
                 model.delete_client(model.add_client("Weg", "", "", 0));
                 model.ensure_client("Weg");
             },
             false},
            {"a category renamed and recoloured: every row of it changes, and the views are told",
             [&] {
                 QSignalSpy categories(&model, &HoursModel::categories_changed);
                 QSignalSpy entries(&model, &HoursModel::entries_changed);
                 QVERIFY(model.update_category(1, "Hernoemd", "#654321"));
                 QCOMPARE(categories.count(), 1);
                 QCOMPARE(entries.count(), 1);
             },
             true},
            {"a category refused another's name in other letter case: nothing changes",
             [&] {
                 QVERIFY(!model.update_category(2, "HERNOEMD", "#000000"));
                 QCOMPARE(db.projects().size(), model.categories().size());
             },
             false},
            {"a client renamed: every row of it changes",
             [&] { model.update_client(1, "Acme NV", "BE0123456789", "a@acme.test", 7000); }, true},
            {"a client renamed by the case of a typed name", [&] { model.ensure_client("ACME NV"); }, true},
            {"a backup restored",
             [&] { QCOMPARE(model.restore(backup, clock.now()).outcome, RestoreOutcome::restored); }, true},
            {"another program writes",
             [&] { sql::Connection(db_path()).exec("UPDATE entries SET description = 'elsewhere' WHERE id = 1"); },
             true},
            {"an entry of a store whose dates are not all text",
             [&] {
                 sql::Connection(db_path()).exec("UPDATE entries SET work_date = x'32303234' WHERE id = 2");
                 model.check_outside_writes();
                 model.add_entry(entry_values("2024-06-03", "09:00", "beside a number"));
             },
             true},
        };
        for (const Step& step : steps) {
            step.write();
            // Another program's write is seen at the model's next look, as the window takes it.
            model.check_outside_writes();
            QVERIFY2(model.read_whole_list() == step.reads_all, step.what);
            QVERIFY2(lines(*model.entries()) == lines(db.entries()), step.what);
            // The kept sums equal a count over the store's list anew.
            QVERIFY2(model.sums() == EntrySums::of(db.entries()), step.what);
        }
    }

    // A long list is read on a thread of its own while the window works with the newest entries. Whatever
    // happens meanwhile, the list and its sums end up exactly what a full read gives, and only a read that may
    // have missed something is read again.
    void list_read_beside_the_window_data() {
        QTest::addColumn<int>("meanwhile");
        QTest::addColumn<int>("reads");
        QTest::addColumn<int>("reloads");
        QTest::newRow("nothing") << 0 << 1 << 2;
        QTest::newRow("an entry written here") << 1 << 2 << 2;
        QTest::newRow("another program writes") << 2 << 2 << 3;
        QTest::newRow("everything read at once (a restore)") << 3 << 1 << 2;
        QTest::newRow("the read fails") << 4 << 1 << 2;
        // SQLite puts a BLOB before every text: the newest entries still hold all of this week.
        QTest::newRow("a date stored as a BLOB") << 5 << 1 << 2;
        // Another program that writes during every read: after three reads the list is read at once.
        QTest::newRow("another program keeps writing") << 6 << 3 << 2;
    }

    void list_read_beside_the_window() {
        QFETCH(int, meanwhile);
        QFETCH(int, reads);
        QFETCH(int, reloads);
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        FixedClock clock; // Wednesday 5 June 2024: the week began on the 3rd
        Database db(db_path(), clock);
        {
            sql::Connection raw(db_path());
            fill(raw);
            // Older entries.
            for (int day = 1; day <= 28; ++day)
                raw.exec(
                    QStringLiteral("INSERT INTO entries (project_id, work_date, start_time, end_time, description,"
                                   " billable, created_at) VALUES (1, '2024-05-%1', '08:00', '12:00', 'mei', 1, 'c')")
                        .arg(day, 2, 10, QLatin1Char('0'))
                        .toUtf8()
                        .constData());
            if (meanwhile == 5)
                raw.exec("INSERT INTO entries (project_id, work_date, start_time, end_time, description, billable,"
                         " created_at) VALUES (1, x'32303234', '08:00', '09:00', 'blob', 1, 'c')");
        }
        HoursModel model(db, clock);
        std::promise<void> open;
        const std::shared_future<void> gate = open.get_future().share();
        std::atomic<int> read_count{0};
        model.set_list_reader([&, gate](const QString& path) {
            gate.wait();
            if (meanwhile == 6)
                sql::Connection(path).exec("UPDATE entries SET billable = 1 - billable WHERE id = 2");
            if (++read_count == 1 && meanwhile == 4)
                throw StoreError(5 /* SQLITE_BUSY */, QStringLiteral("database is locked"));
            return HoursModel::read_list(path, clock);
        });
        QSignalSpy reloaded(&model, &HoursModel::reloaded);
        model.load_newest_first(3);
        QVERIFY(model.loading());
        QCOMPARE(reloaded.count(), 1);

        // The newest entries: the start of the whole list, with every entry of this week and its figures.
        const std::vector<EntryRow> whole = db.entries();
        const std::vector<EntryRow> newest = model.entries()->first(model.entries()->size());
        QVERIFY(newest.size() >= 3 && newest.size() < whole.size());
        QCOMPARE(lines(newest), lines(std::vector<EntryRow>(whole.begin(), whole.begin() + newest.size())));
        const EntrySums all = EntrySums::of(whole);
        for (const QString day : {"2024-06-03", "2024-06-04", "2024-06-05"}) {
            QVERIFY(all.day(day));
            QVERIFY2(model.sums().day(day) && model.sums().day(day)->all == all.day(day)->all, qPrintable(day));
        }

        switch (meanwhile) {
        case 1:
            model.add_entry(entry_values("2024-06-05", "11:00", "written while loading"));
            QVERIFY(model.loading());
            QVERIFY(lines(model.entries()->first(3)).join(QLatin1Char('\n')).contains(u"written while loading"_s));
            break;
        case 2:
            sql::Connection(db_path()).exec("UPDATE entries SET description = 'elsewhere' WHERE id = 1");
            QVERIFY(model.check_outside_writes());
            QVERIFY(model.loading());
            break;
        case 3:
            model.load();
            QVERIFY(!model.loading());
            break;
        default:
            break;
        }
        open.set_value();
        QTRY_COMPARE_WITH_TIMEOUT(read_count.load(), reads, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 10000);
        // A read that came too late is dropped without telling the views again.
        QTest::qWait(50);
        QCOMPARE(read_count.load(), reads);
        QCOMPARE(reloaded.count(), reloads);
        QCOMPARE(lines(*model.entries()), lines(db.entries()));
        QVERIFY(model.sums() == EntrySums::of(db.entries()));
        // From here on writes are patched in as after any read (a list in an order memory cannot follow is read
        // whole, as always).
        model.add_entry(entry_values("2024-06-05", "12:00", "after the read"));
        QCOMPARE(model.read_whole_list(), meanwhile == 5);
        QCOMPARE(lines(*model.entries()), lines(db.entries()));
        QVERIFY(model.sums() == EntrySums::of(db.entries()));
    }

    // The VAT number of an import is looked up in an index; it must answer as reading every client would.
    void vat_lookup_follows_changes() {
        QTemporaryDir folder;
        qputenv("LOCALAPPDATA", folder.path().toUtf8());
        FixedClock clock;
        Database db(db_path(), clock);
        const qint64 first = db.add_customer("Eerste", "BE 0123.456.789");
        db.add_customer("Tweede", "NL1");
        QCOMPARE(db.ensure_customer("Eerste", "be0123456789"), first);

        // A new client made while the index exists is found by its number.
        const std::optional<qint64> third = db.ensure_customer("Derde", "FR99");
        QCOMPARE(db.ensure_customer("Derde", "fr 99"), third);

        // A client made in a batch that was undone is not found; its id may be given out again.
        {
            auto batch = db.write_batch();
            QVERIFY(db.ensure_customer("Vierde", "DE77"));
        }
        const std::optional<qint64> other = db.ensure_customer("Ander", "DK55");
        QCOMPARE(db.customer(*other)->name, u"Ander"_s);
        const std::optional<qint64> fourth = db.ensure_customer("Vierde", "DE77");
        QCOMPARE(db.customer(*fourth)->name, u"Vierde"_s);
        QVERIFY(fourth != other);

        // Another program gives an older client a number: the first client by id with it is the one found.
        sql::Connection(db_path()).exec("UPDATE customers SET vat_number = 'NL 1' WHERE name = 'Eerste'");
        QCOMPARE(db.ensure_customer("Eerste", "NL1"), first);
    }
};

QTEST_GUILESS_MAIN(TestEntryList)
#include "test_entry_list.moc"

// The report figures read with SQL aggregates: the SQL duration against the program's own, weeks, months and
// the twelve-month series, whose hours (everyone, own, one sender), and the store's list as the oracle.
#include "core/times.h"
#include "model/hours_model.h"
#include "model/kept_reports.h"
#include "store/report_figures.h"
#include "support/store_fixture.h"

#include <QTest>
#include <random>

using namespace Qt::StringLiterals;

// Lets QTest carry People as a column type in addColumn and QFETCH. The macro specialises a Qt
// template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(People)

namespace {

// Makes an entry look sent from the companion app by `sender`.
void sent_by(Database& db, const QString& description, const QString& sender) {
    // Entries are found by their description, so each test has to give the entries it marks a text
    // of their own; the random tests use the loop index. The update goes straight to the table,
    // past the model, which is why the test with a HoursModel marks its entries before load().
    auto update = db.connection().prepare("UPDATE entries SET mobile_employee = :sender WHERE description = :d");
    update->bind(":sender", sender);
    update->bind(":d", description);
    update->run();
}

// Billable minutes first, then the others: 90 billable and 30 other give "90+30".
QString split(const MinuteSplit& minutes) {
    return QStringLiteral("%1+%2").arg(minutes.billable).arg(minutes.other);
}

// Every figure of a week report as text, so that two reports compare in full.
QStringList described(const WeekReport& report) {
    QStringList lines{report.monday.toString(Qt::ISODate), split(report.total), QString::number(report.entry_count)};
    for (const MinuteSplit& day : report.days)
        lines << "day " + split(day);
    // Both lists have the same row type and are written by one loop; it holds pointers, so the
    // vectors are not copied. The clients come first, and a row moved from one list to the other
    // changes the text.
    for (const auto* named : {&report.clients, &report.categories}) {
        // A missing id is written as "-", so the row of entries without client cannot compare
        // equal to a row whose id is 0.
        for (const NamedMinutes& row : *named)
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(row.id ? QString::number(*row.id) : "-", row.name, row.color, split(row.minutes));
    }
    for (const DayCategoryMinutes& stack : report.stacks)
        lines << QStringLiteral("stack %1 %2 %3 %4")
                     .arg(stack.day)
                     .arg(stack.project_id)
                     .arg(stack.color)
                     .arg(stack.minutes);
    return lines;
}

// The rows are written in the order received, so comparing two results also compares their
// sorting.
QStringList described(const std::vector<ClientMonthMinutes>& rows) {
    QStringList lines;
    for (const ClientMonthMinutes& row : rows)
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(row.customer_id ? QString::number(*row.customer_id) : "-", row.name, row.vat_number)
                     .arg(row.hourly_rate_cents)
                     .arg(row.minutes)
                     .arg(row.billable_minutes)
                     .arg(row.billed_minutes)
                     .arg(row.entry_count);
    return lines;
}

QStringList described(const std::vector<MonthMinutes>& months) {
    QStringList lines;
    for (const MonthMinutes& month : months)
        lines << month.first_day.toString(Qt::ISODate) + " " + split(month.minutes);
    return lines;
}

// Compared with the total of the report, this catches an entry that is counted in the week but on
// none of its days, or on two.
qint64 sum_days(const WeekReport& report) {
    qint64 sum = 0;
    for (const MinuteSplit& day : report.days)
        sum += day.total();
    return sum;
}

} // namespace

// QTest runs a slot once for each row that the slot with the same name plus _data supplies. Every
// run makes a new StoreFixture, so one row leaves nothing behind for the next.
class TestReportFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Columns without a type keep what is put in (integers, reals, blobs, NULL), as a file written by
    // another program may hold them.
    void sql_duration_is_the_programs_duration_data() {
        QTest::addColumn<QString>("start"); // SQL literals
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("minutes");
        QTest::newRow("stored form") << u"'09:00'"_s << u"'17:30'"_s << 510;
        QTest::newRow("one-digit hour") << u"'9:00'"_s << u"'17:30'"_s << 510;
        QTest::newRow("end before start") << u"'17:30'"_s << u"'09:00'"_s << 0;
        // An end before the start is not taken as the next day: 30 - 1320 is negative and counts
        // as 0.
        QTest::newRow("past midnight counts nothing") << u"'22:00'"_s << u"'00:30'"_s << 0;
        QTest::newRow("same time") << u"'10:00'"_s << u"'10:00'"_s << 0;
        QTest::newRow("whole day") << u"'00:00'"_s << u"'23:59'"_s << 1439;
        // Blanks around the parts are skipped: 9 * 60 + 5 = 545, and 600 - 545 = 55.
        QTest::newRow("blanks inside") << u"' 9 : 05 '"_s << u"'10:00'"_s << 55;
        QTest::newRow("trailing blank") << u"'09:00'"_s << u"'10:00 '"_s << 60;
        QTest::newRow("plus sign") << u"'+9:00'"_s << u"'10:00'"_s << 60;
        // The sign is read as part of the hour: -1:00 is -60, and 60 - (-60) = 120.
        QTest::newRow("negative hour") << u"'-1:00'"_s << u"'01:00'"_s << 120;
        QTest::newRow("arabic-indic digits") << u"'٠٩:٠٠'"_s << u"'10:00'"_s << 60;
        // Hours above 23 are counted as they stand: 25 * 60 + 30 = 1530, less 24 * 60 = 1440, is
        // 90.
        QTest::newRow("no range check") << u"'24:00'"_s << u"'25:30'"_s << 90;
        // 99:99 is 5940 + 99 = 6039 and 100:00 is 6000, so the end lies before the start and the
        // result is 0. The row shows that minutes above 59 are added and not refused.
        QTest::newRow("minutes beyond 59") << u"'99:99'"_s << u"'100:00'"_s << 0;
        // A time needs exactly an hour and a minute part. One part, as here, or three, as in the
        // next row, makes it unreadable, and an unreadable time on either side gives 0 minutes.
        QTest::newRow("hour only") << u"'9'"_s << u"'10'"_s << 0;
        QTest::newRow("seconds") << u"'09:00:00'"_s << u"'10:00'"_s << 0;
        QTest::newRow("empty") << u"''"_s << u"'10:00'"_s << 0;
        QTest::newRow("null") << u"NULL"_s << u"'10:00'"_s << 0;
        QTest::newRow("integer") << u"900"_s << u"'10:00'"_s << 0;
        QTest::newRow("real") << u"9.5"_s << u"'10:00'"_s << 0;
        QTest::newRow("blob in the stored form") << u"X'30393a3030'"_s << u"'10:00'"_s << 60;
        QTest::newRow("invalid utf-8") << u"X'ff3a3030'"_s << u"'10:00'"_s << 0;
        QTest::newRow("nul inside") << u"CAST(X'30393a303000' AS TEXT)"_s << u"'10:00'"_s << 0;
        QTest::newRow("letters") << u"'ab:cd'"_s << u"'10:00'"_s << 0;
        // 1000000 * 60 = 60000000 still fits a 32-bit int, whose largest value is 2147483647. In
        // the row below the hour alone is larger than that, so the time counts as unreadable.
        QTest::newRow("large but an int") << u"'00:00'"_s << u"'1000000:00'"_s << 60000000;
        QTest::newRow("beyond an int") << u"'00:00'"_s << u"'99999999999:00'"_s << 0;
    }

    void sql_duration_is_the_programs_duration() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, minutes);
        StoreFixture store;
        sql::Connection& connection = store.db->connection();
        // Temporary tables and functions such as entry_minutes belong to one connection, so the
        // table is made on the store's own connection, where the function is known.
        connection.exec("CREATE TEMP TABLE odd (s, e)");
        // The literals are put into the SQL text and not bound, because SQLite has to evaluate
        // forms such as NULL, X'..' and CAST itself for the column to hold that very type.
        connection.exec(QStringLiteral("INSERT INTO odd VALUES (%1, %2)").arg(start, end).toUtf8().constData());
        // The raw columns are read in the same row as the SQL result, so both durations start from
        // the same stored values.
        auto query = connection.prepare("SELECT entry_minutes(s, e), s, e FROM odd");
        QVERIFY(query->step());
        // The texts as the entry list reads them, counted by the program's own duration.
        QCOMPARE(safe_minutes_between(query->text(1), query->text(2)), minutes);
        QCOMPARE(static_cast<int>(query->integer(0)), minutes);
    }

    void week_across_a_year_boundary() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 acme = db.add_customer("Acme", "BE0123456789", "", 6000);
        const qint64 bakery = db.add_customer("bakkerij", "", "", 0);
        // 2 January 2025 is a Thursday, so its week runs from Monday 30 December to Sunday 5
        // January. This entry and the one on 6 January lie one day outside it on either side.
        db.add_entry(store.entry("2024-12-29", "09:00", "10:00", "sunday before", 1, acme));
        db.add_entry(store.entry("2024-12-30", "09:00", "10:30", "monday", 1, acme));
        db.add_entry(store.entry("2024-12-31", "13:00", "14:00", "tuesday unbilled kind", 2, bakery, 0));
        db.add_entry(store.entry("2025-01-01", "08:00", "08:45", "new year", 2));
        db.add_entry(store.entry("2025-01-05", "10:00", "12:00", "sunday", 1, bakery));
        // An end that cannot be read gives 0 minutes, but the entry still counts: it is one of the
        // 5 in entry_count and adds nothing to Sunday's 120.
        db.add_entry(store.entry("2025-01-05", "12:00", "xx", "unreadable end", 1, bakery));
        db.add_entry(store.entry("2025-01-06", "09:00", "10:00", "monday after", 1, acme));
        // As text this sorts between the first and the last day of the week, so a plain comparison
        // of strings would let it in. It is no date and must appear in no figure.
        db.add_entry(store.entry("2025-01-02x", "09:00", "10:00", "no real date", 1, acme));

        const WeekReport week = week_report(db, QDate(2025, 1, 2), People::everyone());
        QCOMPARE(week.monday, QDate(2024, 12, 30));
        QCOMPARE(week.entry_count, 5);
        QCOMPARE(week.days[0], (MinuteSplit{90, 0}));
        QCOMPARE(week.days[1], (MinuteSplit{0, 60}));
        QCOMPARE(week.days[2], (MinuteSplit{45, 0}));
        QCOMPARE(week.days[3], (MinuteSplit{}));
        QCOMPARE(week.days[6], (MinuteSplit{120, 0}));
        // Billable is 90 + 45 + 120 = 255; the 60 other minutes are Tuesday's entry, the one
        // stored with billable 0.
        QCOMPARE(week.total, (MinuteSplit{255, 60}));
        QCOMPARE(sum_days(week), week.total.total());
        // Clients by name regardless of case, the entries without client last.
        QCOMPARE(week.clients.size(), std::size_t(3));
        QCOMPARE(week.clients[0].name, u"Acme"_s);
        QCOMPARE(week.clients[0].minutes, (MinuteSplit{90, 0}));
        QCOMPARE(week.clients[1].name, u"bakkerij"_s);
        // Both kinds of minutes of one client meet in one row: 120 from Sunday and 60 from
        // Tuesday.
        QCOMPARE(week.clients[1].minutes, (MinuteSplit{120, 60}));
        QVERIFY(!week.clients[2].id);
        QCOMPARE(week.clients[2].minutes, (MinuteSplit{45, 0}));
        // Categories by name: "Klantwerk" (1) and "Overleg & voorbereiding" (2).
        QCOMPARE(week.categories.size(), std::size_t(2));
        QCOMPARE(week.categories[0].name, u"Klantwerk"_s);
        QCOMPARE(week.categories[0].color, u"#0f766e"_s);
        // Category 1 has Monday's 90 and Sunday's 120. Category 2 below has the 45 of New Year and
        // the 60 of Tuesday.
        QCOMPARE(week.categories[0].minutes, (MinuteSplit{210, 0}));
        QCOMPARE(week.categories[1].minutes, (MinuteSplit{45, 60}));
        // The stacks do not separate billable from other minutes, so their sum is compared with
        // both together: 255 + 60 = 315.
        qint64 stacked = 0;
        for (const DayCategoryMinutes& part : week.stacks)
            stacked += part.minutes;
        QCOMPARE(stacked, week.total.total());
    }

    void month_with_billed_and_unbilled_entries() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 acme = db.add_customer("Acme", "BE0123456789", "", 6550);
        const qint64 free = db.add_customer("Zonder tarief");
        // This entry and the one on 1 July lie just outside June, while those on 1 and 30 June are
        // its first and last day; together they check both ends of the month.
        db.add_entry(store.entry("2024-05-31", "09:00", "10:00", "may", 1, acme));
        db.add_entry(store.entry("2024-06-01", "09:00", "10:30", "open", 1, acme));
        db.add_entry(store.entry("2024-06-12", "09:00", "10:00", "billed", 1, acme));
        db.add_entry(store.entry("2024-06-20", "09:00", "09:30", "not billable", 1, acme, 0));
        db.add_entry(store.entry("2024-06-30", "14:00", "14:20", "last day", 1, acme));
        db.add_entry(store.entry("2024-06-15", "10:00", "12:00", "no rate", 1, free));
        db.add_entry(store.entry("2024-07-01", "09:00", "10:00", "july", 1, acme));
        // Marking takes entry ids, so the entry is looked up by its description first.
        for (const EntryRow& row : db.entries()) {
            if (row.description() == u"billed"_s)
                db.mark_entries_billed({row.id}, 77);
        }

        // The month is given by one of its days, here the 18th, and the whole of June is counted.
        const std::vector<ClientMonthMinutes> clients = month_clients(db, QDate(2024, 6, 18), People::everyone());
        QCOMPARE(clients.size(), std::size_t(2));
        QCOMPARE(clients[0].name, u"Acme"_s);
        QCOMPARE(clients[0].vat_number, u"BE0123456789"_s);
        QCOMPARE(clients[0].hourly_rate_cents, 6550);
        QCOMPARE(clients[0].entry_count, 4);
        // 90 + 60 + 30 + 20 = 200. Without the 30 that are not billable it is 170, and the 60
        // already billed are part of both.
        QCOMPARE(clients[0].minutes, 200);
        QCOMPARE(clients[0].billable_minutes, 170);
        QCOMPARE(clients[0].billed_minutes, 60);
        QCOMPARE(clients[1].name, u"Zonder tarief"_s);
        QCOMPARE(clients[1].hourly_rate_cents, 0);
        QCOMPARE(clients[1].billable_minutes, 120);

        // The lines come by date, and they include the billed entry and the one that is not
        // billable.
        const std::vector<TimesheetLine> lines = timesheet_lines(db, acme, QDate(2024, 6, 1), People::everyone());
        QStringList texts;
        for (const TimesheetLine& line : lines)
            texts << QStringLiteral("%1 %2 %3").arg(line.work_date, line.description).arg(line.minutes);
        QCOMPARE(texts, QStringList({"2024-06-01 open 90", "2024-06-12 billed 60", "2024-06-20 not billable 30",
                                     "2024-06-30 last day 20"}));
        QVERIFY(!lines[2].billable);

        // The date is the last month of the series, so twelve months up to July 2024 start with
        // August 2023, and index 9 is May.
        const std::vector<MonthMinutes> series = month_series(db, QDate(2024, 7, 1), 12, People::everyone());
        QCOMPARE(series.size(), std::size_t(12));
        QCOMPARE(series.front().first_day, QDate(2023, 8, 1));
        QCOMPARE(series[9].minutes, (MinuteSplit{60, 0}));    // May
        // Over both clients: 170 + 120 = 290 billable and 30 other.
        QCOMPARE(series[10].minutes, (MinuteSplit{290, 30})); // June
        QCOMPARE(series[11].minutes, (MinuteSplit{60, 0}));   // July
        // A month without entries keeps its place with zeros; were it left out, the indexes above
        // would shift.
        QCOMPARE(series[0].minutes, (MinuteSplit{}));
    }

    // A date counts only when it is a real calendar day in the stored form, and then on that day; SQLite's own
    // date() lets days such as 30 February through. `week` is a day of the week looked at, `day` the weekday the
    // entry counts on (0 is Monday), -1 for nowhere.
    void only_real_dates_count_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("week");
        QTest::addColumn<int>("day");
        // The week asked for runs from 26 February to 3 March. A reading that rolls 30 February
        // over to 1 March would land inside it, so a wrongly accepted date shows up as minutes.
        QTest::newRow("30 February") << u"2024-02-30"_s << QDate(2024, 2, 26) << -1;
        QTest::newRow("31 February") << u"2024-02-31"_s << QDate(2024, 2, 26) << -1;
        QTest::newRow("29 February, not a leap year") << u"2023-02-29"_s << QDate(2023, 2, 27) << -1;
        // A year divisible by 100 is a leap year only when 400 divides it too: 2100 is not one,
        // while 2000, further down, is.
        QTest::newRow("29 February 2100, not a leap year") << u"2100-02-29"_s << QDate(2100, 2, 24) << -1;
        QTest::newRow("31 April") << u"2024-04-31"_s << QDate(2024, 4, 29) << -1;
        QTest::newRow("31 September") << u"2024-09-31"_s << QDate(2024, 10, 2) << -1;
        // As text this lies between 2024-02-29 and 2024-03-01, both in the week asked for, so
        // comparing strings alone would accept it.
        QTest::newRow("day 0") << u"2024-03-00"_s << QDate(2024, 3, 1) << -1;
        QTest::newRow("one-digit month and day") << u"2024-2-5"_s << QDate(2024, 2, 5) << -1;
        QTest::newRow("one-digit day") << u"2024-02-5"_s << QDate(2024, 2, 5) << -1;
        QTest::newRow("leading blank") << u" 2024-02-05"_s << QDate(2024, 2, 5) << -1;
        QTest::newRow("trailing blank") << u"2024-02-05 "_s << QDate(2024, 2, 5) << -1;
        QTest::newRow("with a time") << u"2024-02-05T09:00"_s << QDate(2024, 2, 5) << -1;
        // From here on the dates are real. 29 February 2024 is a Thursday, three days after
        // Monday, hence 3.
        QTest::newRow("29 February, leap year") << u"2024-02-29"_s << QDate(2024, 2, 26) << 3;
        QTest::newRow("29 February 2000, leap year") << u"2000-02-29"_s << QDate(2000, 3, 1) << 1;
        QTest::newRow("Monday") << u"2024-02-05"_s << QDate(2024, 2, 7) << 0;
        QTest::newRow("last of April") << u"2024-04-30"_s << QDate(2024, 4, 29) << 1;
    }

    void only_real_dates_count() {
        QFETCH(QString, stored);
        QFETCH(QDate, week);
        QFETCH(int, day);
        StoreFixture store;
        Database& db = *store.db;
        const qint64 acme = db.add_customer("Acme");
        db.add_entry(store.entry(stored, "09:00", "10:30", "the entry", 1, acme));
        const qint64 minutes = day < 0 ? 0 : 90;
        // The month the text names, which for the odd forms is the month it sorts into.
        const QDate month = QDate(stored.trimmed().left(4).toInt(), stored.trimmed().mid(5, 2).remove(u'-').toInt(), 1);
        // For "2024-2-5" the two characters from position 5 are "2-", so the dash is dropped
        // before the conversion and February comes out. The check makes sure that the calls below
        // get a real month.
        QVERIFY(month.isValid());

        const WeekReport report = week_report(db, week, People::everyone());
        QCOMPARE(report.total.total(), minutes);
        QCOMPARE(sum_days(report), minutes);
        QCOMPARE(report.entry_count, day < 0 ? 0 : 1);
        if (day >= 0)
            QCOMPARE(report.days[static_cast<std::size_t>(day)].total(), minutes);
        // A refused date must not leave a row with 0 minutes behind either, so the lists
        // themselves have to be empty.
        QCOMPARE(report.clients.size(), std::size_t(day < 0 ? 0 : 1));
        QCOMPARE(report.categories.size(), std::size_t(day < 0 ? 0 : 1));
        QCOMPARE(report.stacks.size(), std::size_t(day < 0 ? 0 : 1));

        const std::vector<ClientMonthMinutes> clients = month_clients(db, month, People::everyone());
        QCOMPARE(clients.size(), std::size_t(day < 0 ? 0 : 1));
        if (day >= 0)
            QCOMPARE(clients.front().minutes, minutes);

        // Twelve months ending with the entry's month, and the month after it first.
        qint64 series = 0;
        // The series ends one month after the entry's own, so a day such as 30 February that was
        // counted in March would be found here too. The single-month call after it then ties an
        // accepted entry to its own month.
        for (const MonthMinutes& part : month_series(db, month.addMonths(1), 12, People::everyone()))
            series += part.minutes.total();
        QCOMPARE(series, minutes);
        QCOMPARE(month_series(db, month, 1, People::everyone()).front().minutes.total(), minutes);

        const std::vector<TimesheetLine> lines = timesheet_lines(db, acme, month, People::everyone());
        QCOMPARE(lines.size(), std::size_t(day < 0 ? 0 : 1));
        if (day >= 0)
            QCOMPARE(lines.front().work_date, stored);
    }

    void own_and_subcontractors_hours_apart_data() {
        QTest::addColumn<People>("people");
        QTest::addColumn<qint64>("week");
        QTest::addColumn<qint64>("month");
        QTest::addColumn<QStringList>("senders"); // of the timesheet's lines, empty for own hours
        // The first three entries lie in the week of 3 June. The 45 minutes of 20 June count for
        // the month only, which is why the two sums differ for everyone and for Piet.
        QTest::newRow("everyone") << People::everyone() << qint64(60 + 120 + 30) << qint64(60 + 120 + 30 + 45)
                                  << QStringList({"", "Piet", "Jan", "Piet"});
        QTest::newRow("own") << People::own() << qint64(60) << qint64(60) << QStringList({""});
        QTest::newRow("Piet") << People::of(u"Piet"_s) << qint64(120) << qint64(120 + 45)
                              << QStringList({"Piet", "Piet"});
        QTest::newRow("Jan") << People::of(u"Jan"_s) << qint64(30) << qint64(30) << QStringList({"Jan"});
        // Senders are compared with letter case: "piet" is not "Piet" and gets nothing.
        QTest::newRow("nobody of that name") << People::of(u"piet"_s) << qint64(0) << qint64(0) << QStringList();
    }

    void own_and_subcontractors_hours_apart() {
        QFETCH(People, people);
        QFETCH(qint64, week);
        QFETCH(qint64, month);
        QFETCH(QStringList, senders);
        StoreFixture store;
        Database& db = *store.db;
        // This entry gets no sender and so counts as own hours. The descriptions are what sent_by
        // looks for further down.
        db.add_entry(store.entry("2024-06-03", "09:00", "10:00", "own"));
        db.add_entry(store.entry("2024-06-04", "09:00", "11:00", "piet"));
        db.add_entry(store.entry("2024-06-05", "09:00", "09:30", "jan"));
        db.add_entry(store.entry("2024-06-20", "09:00", "09:45", "piet later"));
        sent_by(db, u"piet"_s, u"Piet"_s);
        sent_by(db, u"piet later"_s, u"Piet"_s);
        sent_by(db, u"jan"_s, u"Jan"_s);
        QCOMPARE(week_report(db, QDate(2024, 6, 5), people).total.total(), week);
        qint64 month_minutes = 0;
        for (const ClientMonthMinutes& client : month_clients(db, QDate(2024, 6, 1), people))
            month_minutes += client.minutes;
        QCOMPARE(month_minutes, month);
        QCOMPARE(month_series(db, QDate(2024, 6, 1), 1, people).front().minutes.total(), month);
        qint64 lines = 0;
        QStringList line_senders;
        // The entries are without client, so the call with std::nullopt has to return their lines.
        // The senders are collected in the order of the lines, which checks the sorting by date as
        // well.
        for (const TimesheetLine& line : timesheet_lines(db, std::nullopt, QDate(2024, 6, 1), people)) {
            lines += line.minutes;
            line_senders << line.employee;
        }
        QCOMPARE(lines, month);
        QCOMPARE(line_senders, senders);
    }

    // The window's figures come from the list it holds and its kept sums; they must be the store's SQL figures
    // in full and in the same order, for every week, month and whose hours, also after writes through the
    // window and another program's. Clients differ in letter case only, one was deleted under its entries,
    // entries are billed, sent, without client, on a date that does not exist, at odd times.
    void kept_figures_are_the_stores() {
        StoreFixture store;
        Database& db = *store.db;
        std::vector<qint64> clients = {db.add_customer("acme", "BE1", "", 6500), db.add_customer("Acme B", "", "", 0),
                                       db.add_customer("ACME C", "", "", 1999), db.add_customer("Zeta")};
        db.add_project("Ontwerp", "#123456");
        // The fixed seed gives the same numbers on every run, so a failure can be repeated with
        // the same build.
        std::mt19937 random(11);
        // "xx" and the empty text cannot be read, "9:30" lacks its leading zero, and as start and
        // end are drawn apart, many pairs end before they start.
        const QStringList times = {"08:00", "09:15", "9:30", "12:00", "17:45", "xx", "", "23:59", "07:00"};
        const auto add_some = [&](int count, int first) {
            sql::Transaction batch = db.write_batch();
            for (int i = first; i < first + count; ++i) {
                // The offsets 0 to 149 cover 1 November 2024 to 30 March 2025. The weeks and
                // months looped over in compare_all reach beyond that on both sides, so empty
                // periods are compared too.
                const QDate day = QDate(2024, 11, 1).addDays(static_cast<int>(random() % 150));
                // Seven of the 600 entries (0, 97, 194 and so on up to 582) get a day that does
                // not exist.
                const QString date = i % 97 == 0 ? u"2025-02-30"_s : day.toString(Qt::ISODate);
                const std::optional<qint64> client =
                    random() % 5 == 0 ? std::nullopt : std::optional<qint64>(clients[random() % clients.size()]);
                db.add_entry(store.entry(date, times[static_cast<int>(random() % times.size())],
                                         times[static_cast<int>(random() % times.size())], QString::number(i),
                                         1 + static_cast<qint64>(random() % 3), client,
                                         static_cast<int>(random() % 2)));
            }
            batch.commit();
        };
        add_some(600, 0);
        // Every fourth entry is sent: multiples of 8 by Jan, the others, such as 4 and 12, by
        // Piet. The rest stay own hours.
        for (int i = 0; i < 600; i += 4)
            sent_by(db, QString::number(i), i % 8 ? u"Piet"_s : u"Jan"_s);
        db.connection().exec("UPDATE entries SET billit_order_id = 77 WHERE id % 5 = 0");
        // Runs after the update above, so ids that both 5 and 7 divide, such as 35, end with the
        // text '0' and not with 77.
        db.connection().exec("UPDATE entries SET billit_order_id = '0' WHERE id % 7 = 0");
        // Deletes the row directly, because delete_customer would keep a client with entries and
        // just hide it. The entries go on pointing at an id without a row.
        db.connection().exec("DELETE FROM customers WHERE name = 'Zeta'");

        // The model is made and loaded after the direct updates above, so its list and sums start
        // from the final state of the table.
        HoursModel model(db, store.clock);
        model.load();
        // Compares the kept figures with the store's for four choices of people, one of them a
        // name that sent nothing. The text in `when` tells in a failure message which stage went
        // wrong.
        const auto compare_all = [&](const char* when) {
            const std::vector<People> everyone = {People::everyone(), People::own(), People::of(u"Piet"_s),
                                                  People::of(u"Niemand"_s)};
            for (const People& people : everyone) {
                // Each week is asked for by its Wednesday, so finding the Monday is tested as
                // well; the months below are likewise asked for by their tenth day.
                for (QDate monday(2024, 10, 28); monday < QDate(2025, 4, 7); monday = monday.addDays(7)) {
                    const std::optional<WeekReport> kept =
                        kept_week_report(*model.entries(), model.sums(), monday.addDays(2), people);
                    // An empty result means that the kept list cannot answer. In these stages it
                    // has to answer, and the value is read on the next line.
                    QVERIFY2(kept, when);
                    QCOMPARE(described(*kept), described(week_report(db, monday.addDays(2), people)));
                }
                for (QDate month(2024, 10, 1); month < QDate(2025, 5, 1); month = month.addMonths(1)) {
                    const auto kept = kept_month_clients(*model.entries(), model.sums(), month.addDays(9), people);
                    QVERIFY2(kept, when);
                    QCOMPARE(described(*kept), described(month_clients(db, month.addDays(9), people)));
                }
                const auto series = kept_month_series(*model.entries(), model.sums(), QDate(2025, 4, 1), 12, people);
                QVERIFY2(series, when);
                QCOMPARE(described(*series), described(month_series(db, QDate(2025, 4, 1), 12, people)));
            }
        };
        compare_all("read whole");
        // Writes through the window: the sums follow them.
        model.add_entry(store.entry("2025-01-15", "09:00", "12:30", "nieuw", 2, clients[0], 1));
        // The stored row is read first because update_entry takes the old row beside the new
        // values. Entry 1 was written with index 0 and so has the date 2025-02-30; the update
        // moves it from no day at all to 2 December.
        const EntryRow first = *db.entry(1);
        model.update_entry(first, store.entry("2024-12-02", "08:00", "10:00", "verplaatst", 3, clients[2], 0));
        const EntryRow second = *db.entry(2);
        model.delete_entry(second);
        model.mark_entries_billed({3, 4, 6}, 912);
        compare_all("after the window's writes");
        // Another program's writes: the figures take them in first.
        sql::Connection(db_path()).exec("UPDATE entries SET billable = 0 WHERE id % 3 = 0");
        // This has to come before compare_all: the model's own week_report takes in the other
        // connection's write first, while the kept functions used there read the list and sums as
        // they stand.
        QCOMPARE(described(model.week_report(QDate(2024, 12, 4), People::everyone())),
                 described(week_report(db, QDate(2024, 12, 4), People::everyone())));
        compare_all("after another program wrote");
        // A date that is not ASCII text: only the store knows the order, and the store answers.
        sql::Connection(db_path()).exec("UPDATE entries SET work_date = '２０２４-12-02' WHERE id = 10");
        // Called by hand because the next line reads the list directly and would otherwise still
        // see the old date.
        model.check_outside_writes();
        // One entry with such a date is enough for the kept report to give no answer; the model's
        // report below must then still equal the store's.
        QVERIFY(!kept_week_report(*model.entries(), model.sums(), QDate(2024, 12, 2), People::everyone()));
        QCOMPARE(described(model.week_report(QDate(2024, 12, 2), People::everyone())),
                 described(week_report(db, QDate(2024, 12, 2), People::everyone())));
    }

    // Many random entries, odd times among them: the SQL figures equal the entry list summed in C++ with the
    // program's own duration and the same people test.
    void figures_match_the_entry_list() {
        StoreFixture store;
        Database& db = *store.db;
        const qint64 acme = db.add_customer("Acme");
        std::mt19937 random(7);
        const QStringList times = {"08:00", "09:15", "9:30", "12:00", "17:45", "xx", "", "23:59", "07:00"};
        {
            // The block ends the batch before the senders are set, so those updates run after the
            // entries are committed.
            sql::Transaction batch = db.write_batch();
            for (int i = 0; i < 400; ++i) {
                // The offsets 0 to 119 end on 28 February 2025, inside the last week looped over
                // below, which starts on 24 February.
                const QDate day = QDate(2024, 11, 1).addDays(static_cast<int>(random() % 120));
                db.add_entry(store.entry(day.toString(Qt::ISODate), times[static_cast<int>(random() % times.size())],
                                         times[static_cast<int>(random() % times.size())], QString::number(i),
                                         1 + static_cast<qint64>(random() % 3),
                                         random() % 4 == 0 ? std::nullopt : std::optional<qint64>(acme),
                                         static_cast<int>(random() % 2)));
            }
            batch.commit();
        }
        // Every third entry is sent, by Piet for an odd index (3, 9) and by Jan for an even one
        // (0, 6).
        for (int i = 0; i < 400; i += 3)
            sent_by(db, QString::number(i), i % 2 ? u"Piet"_s : u"Jan"_s);
        // Read after the senders are set, as people.takes(row) decides on these copies.
        const std::vector<EntryRow> all = db.entries();
        for (const People& people : {People::everyone(), People::own(), People::of(u"Piet"_s)}) {
            // Starts on the Monday before 1 November, so the first days of the period fall in a
            // week that is compared.
            for (QDate monday(2024, 10, 28); monday < QDate(2025, 3, 3); monday = monday.addDays(7)) {
                MinuteSplit expected;
                for (const EntryRow& row : all) {
                    const QDate day = QDate::fromString(row.work_date(), Qt::ISODate);
                    if (people.takes(row) && day >= monday && day <= monday.addDays(6))
                        expected.add(row.billable != 0, safe_minutes_between(row.start_time(), row.end_time()));
                }
                QCOMPARE(week_report(db, monday, people).total, expected);
            }
            const std::vector<MonthMinutes> series = month_series(db, QDate(2025, 3, 1), 6, people);
            for (const MonthMinutes& month : series) {
                MinuteSplit expected;
                for (const EntryRow& row : all) {
                    // The month is matched by the start of the stored text, such as "2024-11",
                    // which works because every date in this test was written in ISO form.
                    if (people.takes(row) && row.work_date().startsWith(month.first_day.toString(u"yyyy-MM"_s)))
                        expected.add(row.billable != 0, safe_minutes_between(row.start_time(), row.end_time()));
                }
                QCOMPARE(month.minutes, expected);
                // The client rows of a month, the one without client included, must add up to both
                // kinds of minutes together; an entry that got no row would be missing here.
                qint64 clients = 0;
                for (const ClientMonthMinutes& client : month_clients(db, month.first_day, people))
                    clients += client.minutes;
                QCOMPARE(clients, expected.total());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestReportFigures)
#include "test_report_figures.moc"

// The entries view's period and people choices and its totals line, without a window.
#include "core/language.h"
#include "views/entry_filter.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PeriodChoice)

namespace {

EntryRow row(const QString& date, const QString& start, const QString& end, int billable,
             SharedValue<EntryClient> client = nullptr, const std::optional<QString>& sender = std::nullopt) {
    EntryRow entry;
    entry.set_work_date(date);
    entry.set_start_time(start);
    entry.set_end_time(end);
    entry.billable = billable;
    // As the store reads them, an entry with a client has its id: here one per client object.
    if (client)
        entry.set_customer_id(reinterpret_cast<qintptr>(client.get()));
    entry.client = std::move(client);
    if (sender)
        entry.sender = share(EntrySender{sender, u""_s, u""_s, u""_s, true});
    return entry;
}

SharedValue<EntryClient> client(qint64 rate_cents) {
    return share(EntryClient{u"Klant"_s, QString(), QString(), rate_cents, true});
}

} // namespace

class TestEntryFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { set_app_language("nl"); }

    // Weeks run Monday to Sunday across the turn of the year, also in a year with an ISO week 53.
    void periods_of_a_day_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<PeriodChoice>("choice");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        const QDate friday(2021, 1, 1); // in week 53 of 2020
        QTest::newRow("week 53 over new year")
            << friday << PeriodChoice::this_week << u"2020-12-28"_s << u"2021-01-03"_s;
        QTest::newRow("the week before") << friday << PeriodChoice::last_week << u"2020-12-21"_s << u"2020-12-27"_s;
        QTest::newRow("January") << friday << PeriodChoice::this_month << u"2021-01-01"_s << u"2021-01-31"_s;
        QTest::newRow("December of the year before")
            << friday << PeriodChoice::last_month << u"2020-12-01"_s << u"2020-12-31"_s;
        const QDate monday(2027, 1, 4); // week 1 of 2027, after week 53 of 2026
        QTest::newRow("last week is week 53")
            << monday << PeriodChoice::last_week << u"2026-12-28"_s << u"2027-01-03"_s;
        QTest::newRow("a Sunday ends its week")
            << QDate(2026, 12, 13) << PeriodChoice::this_week << u"2026-12-07"_s << u"2026-12-13"_s;
        QTest::newRow("leap February") << QDate(2024, 3, 31) << PeriodChoice::last_month << u"2024-02-01"_s
                                       << u"2024-02-29"_s;
        QTest::newRow("everything") << friday << PeriodChoice::all << QString() << QString();
        QTest::newRow("a range is typed") << friday << PeriodChoice::range << QString() << QString();
    }
    void periods_of_a_day() {
        QFETCH(QDate, today);
        QFETCH(PeriodChoice, choice);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QCOMPARE(period_of(choice, today), (DatePeriod{from, to}));
    }

    // Typed dates read as the entry dialog reads them; a date that does not read or a range that runs
    // backwards gives nothing.
    void typed_ranges_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("two dates") << u"2026-11-01"_s << u"2026-11-30"_s << true << u"2026-11-01"_s << u"2026-11-30"_s;
        QTest::newRow("compact forms and spaces")
            << u" 20261101 "_s << u"20261130"_s << true << u"2026-11-01"_s << u"2026-11-30"_s;
        QTest::newRow("ISO week 53 to its Sunday")
            << u"2026-W53"_s << u"2026-W53-7"_s << true << u"2026-12-28"_s << u"2027-01-03"_s;
        QTest::newRow("one day") << u"2026-12-15"_s << u"2026-12-15"_s << true << u"2026-12-15"_s << u"2026-12-15"_s;
        QTest::newRow("open start") << QString() << u"2026-12-15"_s << true << QString() << u"2026-12-15"_s;
        QTest::newRow("open end") << u"2026-12-15"_s << u"  "_s << true << u"2026-12-15"_s << QString();
        QTest::newRow("both empty: everything") << QString() << QString() << true << QString() << QString();
        QTest::newRow("start after end") << u"2026-12-16"_s << u"2026-12-15"_s << false << QString() << QString();
        QTest::newRow("a week 2025 does not have") << u"2025-W53"_s << QString() << false << QString() << QString();
        QTest::newRow("a day that does not exist") << u"2026-02-29"_s << QString() << false << QString() << QString();
        QTest::newRow("words") << u"gisteren"_s << QString() << false << QString() << QString();
        QTest::newRow("a bad end with a good start")
            << u"2026-12-01"_s << u"2026-13-01"_s << false << QString() << QString();
    }
    void typed_ranges() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, reads);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const std::optional<DatePeriod> period = typed_period(from, to);
        QCOMPARE(period.has_value(), reads);
        if (period)
            QCOMPARE(*period, (DatePeriod{first, last}));
    }

    // Dates in the stored form compare as dates; anything else lies only in "everything".
    void dates_in_a_period() {
        const DatePeriod december{u"2026-12-01"_s, u"2026-12-31"_s};
        const DatePeriod since{u"2026-12-01"_s, QString()};
        const struct {
            QString date;
            bool in_december, since_december, anywhere;
        } cases[] = {{u"2026-12-01"_s, true, true, true},    {u"2026-12-31"_s, true, true, true},
                     {u"2026-11-30"_s, false, false, true},  {u"2027-01-01"_s, false, true, true},
                     {u"2026-12-32"_s, false, false, true},  {u"2026-12-1"_s, false, false, true},
                     {u"2026-12-05x"_s, false, false, true}, {QString(), false, false, true}};
        for (const auto& c : cases) {
            QVERIFY2(december.contains(c.date) == c.in_december, qPrintable(c.date));
            QVERIFY2(since.contains(c.date) == c.since_december, qPrintable(c.date));
            QVERIFY2(DatePeriod{}.contains(c.date) == c.anywhere, qPrintable(c.date));
        }
    }

    // Whose hours: an entry nobody sent is the user's own; a sender with an empty name is still a sender.
    void people_and_period_together() {
        const std::vector<EntryRow> rows = {row(u"2026-12-14"_s, u"09:00"_s, u"10:00"_s, 1),
                                            row(u"2026-12-14"_s, u"09:00"_s, u"10:00"_s, 1, nullptr, u"Jan"_s),
                                            row(u"2026-12-14"_s, u"09:00"_s, u"10:00"_s, 1, nullptr, u""_s),
                                            row(u"2026-11-30"_s, u"09:00"_s, u"10:00"_s, 1, nullptr, u"Jan"_s)};
        const DatePeriod december{u"2026-12-01"_s, u"2026-12-31"_s};
        const struct {
            EntryFilter filter;
            std::vector<bool> taken;
        } cases[] = {{{DatePeriod{}, People::everyone()}, {true, true, true, true}},
                     {{DatePeriod{}, People::own()}, {true, false, false, false}},
                     {{DatePeriod{}, People::of(u"Jan"_s)}, {false, true, false, true}},
                     {{DatePeriod{}, People::of(u"jan"_s)}, {false, false, false, false}},
                     {{DatePeriod{}, People::of(QString())}, {false, false, true, false}},
                     {{december, People::of(u"Jan"_s)}, {false, true, false, false}},
                     {{december, People::everyone()}, {true, true, true, false}}};
        for (const auto& c : cases) {
            std::vector<bool> taken;
            for (const EntryRow& entry : rows)
                taken.push_back(c.filter.takes(entry));
            QCOMPARE(taken, c.taken);
        }
    }

    // The totals: every shown entry counts, billable minutes apart, each client's billable minutes priced at
    // its rate and rounded as its invoice is; unreadable times count 0, a client without rate adds no amount.
    void totals_of_the_shown_entries() {
        const auto acme = client(6550);
        const auto cheap = client(1999);
        const auto unrated = client(0);
        const std::vector<EntryRow> rows = {
            row(u"2026-12-14"_s, u"09:00"_s, u"10:30"_s, 1, acme),    // 90 billable, Acme
            row(u"2026-12-14"_s, u"11:00"_s, u"11:20"_s, 1, acme),    // 20 billable, Acme
            row(u"2026-12-14"_s, u"12:00"_s, u"13:00"_s, 0, acme),    // 60 not billable
            row(u"2026-12-14"_s, u"09:00"_s, u"09:07"_s, 1, cheap),   // 7 billable at 19,99
            row(u"2026-12-14"_s, u"09:00"_s, u"12:00"_s, 1, unrated), // 180 billable, no rate
            row(u"2026-12-14"_s, u"9.00"_s, u"12:00"_s, 1, acme),     // unreadable: 0
            row(u"2026-12-14"_s, u"14:00"_s, u"15:00"_s, 1),          // 60 billable, no client
        };
        const EntryTotals all = entry_totals(rows);
        QCOMPARE(all.count, 7);
        QCOMPARE(all.minutes, 90 + 20 + 60 + 7 + 180 + 60);
        QCOMPARE(all.billable_minutes, 90 + 20 + 7 + 180 + 60);
        // Acme: 110 min × 65,50 / 60 = 120,083… → 120,08; the other: 7 × 19,99 / 60 = 2,332 → 2,33.
        QCOMPARE(all.amount_cents, 12008 + 233);
        // The billable minutes in no amount: the client without rate's and those without client.
        QCOMPARE(all.unrated_minutes, 180 + 60);
        // The model's kept sums give the same totals of the whole list, also after taking a row out again.
        EntrySums sums = EntrySums::of(rows);
        const auto same = [](const EntryTotals& a, const EntryTotals& b) {
            return a.count == b.count && a.minutes == b.minutes && a.billable_minutes == b.billable_minutes &&
                   a.amount_cents == b.amount_cents && a.unrated_minutes == b.unrated_minutes;
        };
        QVERIFY(same(kept_entry_totals(sums), all));
        sums.count(rows[1], -1);
        const std::vector<EntryRow> without_second = {rows[0], rows[2], rows[3], rows[4], rows[5], rows[6]};
        QVERIFY(same(kept_entry_totals(sums), entry_totals(without_second)));
        QVERIFY(sums == EntrySums::of(without_second));
        QCOMPARE(entry_totals_text(all), u"7 registraties  ·  6u 57m  ·  5u 57m facturabel  ·  € 122,41"_s);

        const std::vector<std::uint32_t> places = {2, 3};
        const EntryTotals some = entry_totals(rows, &places);
        QCOMPARE(some.count, 2);
        QCOMPARE(some.minutes, 67);
        QCOMPARE(some.billable_minutes, 7);
        QCOMPARE(some.amount_cents, 233);
        QCOMPARE(some.unrated_minutes, 0);
        const std::vector<std::uint32_t> unrated_only = {2, 4};
        QCOMPARE(entry_totals(rows, &unrated_only).unrated_minutes, 180);
        set_app_language("en");
        const std::vector<std::uint32_t> one = {0};
        QCOMPARE(entry_totals_text(entry_totals(rows, &one)), u"1 entry  ·  1u 30m  ·  1u 30m billable  ·  € 98,25"_s);
        QCOMPARE(entry_totals_text(entry_totals({})), u"0 entries  ·  0u 00m  ·  0u 00m billable  ·  € 0,00"_s);
    }
};

QTEST_GUILESS_MAIN(TestEntryFilter)
#include "test_entry_filter.moc"

// What the reports show in money: amounts rounded as a draft invoice rounds them, billed and unbilled adding
// up, no amount without a rate; and the titles of periods.
#include "core/language.h"
#include "invoicing/invoice_amounts.h"
#include "reports/report_values.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Adds 15 minutes that are not billable to every row, so that a mix-up of total and billable
// minutes shows in the results.
ClientMonthMinutes client(qint64 rate, qint64 billable, qint64 billed) {
    ClientMonthMinutes row;
    row.customer_id = 1;
    row.hourly_rate_cents = rate;
    row.minutes = billable + 15;
    row.billable_minutes = billable;
    row.billed_minutes = billed;
    return row;
}
} // namespace

class TestReportValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The language is shared by the whole process, so a test that switches to English would
    // otherwise change the texts expected by the next one. Runs after each row, also after a
    // failed one.
    void cleanup() { set_app_language(u"nl"_s); }

    void amounts_data() {
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<qint64>("billable");
        QTest::addColumn<qint64>("billed");
        QTest::addColumn<qint64>("amount"); // -1: none
        QTest::addColumn<qint64>("unbilled");
        // 150 minutes at 6000 cents an hour is 15000; the 90 not yet billed are 9000, which leaves
        // 6000 as billed.
        QTest::newRow("whole hours") << qint64(6000) << qint64(150) << qint64(60) << qint64(15000) << qint64(9000);
        // 20 minutes at € 65,50 is € 21,8333…: a cent rounded half up, as the invoice does.
        QTest::newRow("rounded to the cent") << qint64(6550) << qint64(20) << qint64(0) << qint64(2183) << qint64(2183);
        // 40 minutes give 4366.67, so 4367, and the 20 unbilled ones 2183.33, so 2183. Billed is
        // the difference, 2184; rounding its own 20 minutes would give 2183 and the parts would be
        // a cent short.
        QTest::newRow("each part rounded") << qint64(6550) << qint64(40) << qint64(20) << qint64(4367) << qint64(2183);
        QTest::newRow("all billed") << qint64(5000) << qint64(90) << qint64(90) << qint64(7500) << qint64(0);
        QTest::newRow("no rate") << qint64(0) << qint64(90) << qint64(0) << qint64(-1) << qint64(-1);
        QTest::newRow("negative rate") << qint64(-100) << qint64(90) << qint64(0) << qint64(-1) << qint64(-1);
        // Rate times minutes is far beyond 64 bits, and so is the amount for these 100 hours; it
        // must end as no amount, not as a wrapped number.
        QTest::newRow("too large") << qint64(9'000'000'000'000'000'000) << qint64(6000) << qint64(0) << qint64(-1)
                                   << qint64(-1);
    }

    void amounts() {
        QFETCH(qint64, rate);
        QFETCH(qint64, billable);
        QFETCH(qint64, billed);
        QFETCH(qint64, amount);
        QFETCH(qint64, unbilled);
        const MonthAmounts amounts = month_amounts(client(rate, billable, billed));
        if (amount < 0) {
            // The three amounts are absent together; one without the others could not add up.
            QVERIFY(!amounts.amount_cents && !amounts.unbilled_cents && !amounts.billed_cents);
            return;
        }
        // A missing amount becomes -1, which no row reaching this point expects, so it shows up as
        // a plain mismatch.
        QCOMPARE(amounts.amount_cents.value_or(-1), amount);
        // Ties the report to the invoice calculation itself, so a change of rounding in only one
        // of them fails here.
        QCOMPARE(amounts.amount_cents, invoice_amounts(billable, rate)->excl_cents);
        QCOMPARE(amounts.unbilled_cents.value_or(-1), unbilled);
        QCOMPARE(amounts.billed_cents.value_or(-1), amount - unbilled);
    }

    void totals_leave_out_clients_without_rate() {
        ClientMonthMinutes none = client(0, 60, 0);
        none.customer_id.reset();
        const MonthTotals totals = month_totals({client(6000, 150, 60), client(6550, 20, 0), none});
        // The last 45 are the 15 extra minutes of each of the three rows.
        QCOMPARE(totals.minutes, 150 + 20 + 60 + 45);
        QCOMPARE(totals.billable_minutes, 230);
        // The row without rate adds no money, although its 60 minutes do count in the billable
        // total above.
        QCOMPARE(totals.amount_cents, 15000 + 2183);
        QCOMPARE(totals.unbilled_cents, 9000 + 2183);
        QCOMPARE(totals.billed_cents, 6000);
        QVERIFY(!totals.every_client_has_a_rate);
        // Without an id and a name the label falls back to a fixed text in the current language.
        QCOMPARE(client_label(std::nullopt, QString()), u"(geen klant)"_s);
    }

    // The billable minutes no amount counts: those of a client without rate (0 or less) and those without client;
    // not those that are not billable, nor those of a client whose amount is too large to reckon.
    void billable_minutes_without_rate_data() {
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<bool>("has_client");
        QTest::addColumn<qint64>("unrated");
        QTest::newRow("a rate") << qint64(6000) << true << qint64(0);
        // All billable minutes count as unrated; the 60 already billed are not taken off, and
        // neither are the 15 unbillable ones added.
        QTest::newRow("no rate") << qint64(0) << true << qint64(1140);
        QTest::newRow("negative rate") << qint64(-100) << true << qint64(1140);
        QTest::newRow("no client") << qint64(0) << false << qint64(1140);
        // This client does have a rate; the amount merely cannot be represented, so its minutes
        // are not reported as lacking one.
        QTest::newRow("too large") << qint64(9'000'000'000'000'000'000) << true << qint64(0);
    }

    void billable_minutes_without_rate() {
        QFETCH(qint64, rate);
        QFETCH(bool, has_client);
        QFETCH(qint64, unrated);
        ClientMonthMinutes row = client(rate, 1140, 60); // 19 hours billable, 15 minutes not
        if (!has_client)
            row.customer_id.reset();
        QCOMPARE(minutes_without_rate(row), unrated);
        // The first client has a rate and adds nothing unrated, so the total must equal that of
        // the row alone.
        const MonthTotals totals = month_totals({client(6000, 150, 0), row});
        QCOMPARE(totals.unrated_minutes, unrated);
        QCOMPARE(totals.billable_minutes, 150 + 1140);
    }

    void unrated_line_names_the_hours_and_where_to_set_the_rate() {
        QCOMPARE(unrated_line(1140),
                 u"19u 00m zonder uurtarief: niet meegeteld in het bedrag. Stel het uurtarief in bij Klanten."_s);
        // The same call must now answer in English, so the text has to be looked up at each call
        // and not kept from the first.
        set_app_language(u"en"_s);
        QCOMPARE(unrated_line(1140),
                 u"19u 00m without hourly rate: not counted in the amount. Set the hourly rate under Clients."_s);
    }

    void titles_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<QString>("week");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::newRow("nl in one month") << u"nl"_s << QDate(2024, 6, 3) << u"Week 23 · 3 – 9 juni 2024"_s
                                         << u"juni 2024"_s << u"ma 3/6"_s;
        // This week belongs to 2025 under ISO numbering, as its Thursday is 2 January, hence week
        // 1. Both ends then carry their year, while the month title follows the Monday.
        QTest::newRow("nl across a year")
            << u"nl"_s << QDate(2024, 12, 30) << u"Week 1 · 30 december 2024 – 5 januari 2025"_s << u"december 2024"_s
            << u"ma 30/12"_s;
        // Within one year the year is written once, at the end, but both months are named.
        QTest::newRow("en across a month") << u"en"_s << QDate(2024, 7, 29) << u"Week 31 · 29 July – 4 August 2024"_s
                                           << u"July 2024"_s << u"Mon 29/7"_s;
    }

    void titles() {
        QFETCH(QString, language);
        QFETCH(QDate, monday);
        QFETCH(QString, week);
        QFETCH(QString, month);
        QFETCH(QString, day);
        set_app_language(language);
        QCOMPARE(week_title(monday), week);
        // month_title is given the first day of the Monday's month, so a week across two months is
        // tested with the earlier one.
        QCOMPARE(month_title(QDate(monday.year(), monday.month(), 1)), month);
        QCOMPARE(day_label(monday), day);
    }
};

QTEST_GUILESS_MAIN(TestReportValues)
#include "test_report_values.moc"

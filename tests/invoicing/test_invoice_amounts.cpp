// Invoice arithmetic: the 28-digit decimal type and the amounts, hours and prices of a draft invoice.
#include "core/number_text.h"
#include "invoicing/decimal.h"
#include "invoicing/invoice_amounts.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A decimal from its plain text ("-0.5", "9999999999999999999999999999"), built from exact steps: every
// operand in these tests has at most 28 significant digits, so no step rounds.
Decimal decimal(const QString& text) {
    // Gathers the digits into one whole number and counts those after the point, then scales once.
    // "-0.5" gives whole 5 with one fraction digit, 5 × 10^-1 = 0.5, and the sign is applied last.
    Decimal whole;
    int fraction_digits = 0;
    bool after_point = false;
    for (const QChar c : text) {
        // The minus sign matches neither branch and is skipped here; it is read from the start of
        // the text at the end.
        if (c == QLatin1Char('.')) {
            after_point = true;
        } else if (c.isDigit()) {
            whole = whole * Decimal(10) + Decimal(c.digitValue());
            fraction_digits += after_point ? 1 : 0;
        }
    }
    // Decimal(1, -n) is 1 × 10^-n. Multiplying by it shifts the point without a division, which
    // could round.
    const Decimal value = whole * Decimal(1, -fraction_digits);
    return text.startsWith(QLatin1Char('-')) ? -value : value;
}

// Takes "09:00-10:30" apart at the dash. The parts are stored as they stand, so an unreadable time
// such as "9.30" reaches entry_minutes unchanged. No date is set, as the amounts depend on minutes
// alone.
EntryRow entry(const QString& range) {
    EntryRow row;
    row.set_start_time(range.section(QLatin1Char('-'), 0, 0));
    row.set_end_time(range.section(QLatin1Char('-'), 1, 1));
    return row;
}

} // namespace

// Goes from the bottom up: first the decimal type and its rounding, then the amounts built on it.
// No store is needed, since the entries are made in memory.
class TestInvoiceAmounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Operands and results are texts because a double holds about 16 digits and could not express
    // the 28 that are checked here.
    void decimal_rounds_each_result_to_28_digits_half_even_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QChar>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result");
        // Quotients that do not end are cut after 28 significant digits; the 29th decides.
        QTest::newRow("third") << u"1"_s << QChar('/') << u"3"_s << u"0.3333333333333333333333333333"_s;
        // The 29th digit is a 6, so the last kept 6 becomes 7.
        QTest::newRow("two thirds up") << u"2"_s << QChar('/') << u"3"_s << u"0.6666666666666666666666666667"_s;
        // Rounding works on the size of the number and leaves the sign alone, so this mirrors the
        // row above.
        QTest::newRow("negative two thirds") << u"-2"_s << QChar('/') << u"3"_s << u"-0.6666666666666666666666666667"_s;
        // Zeros before the first other digit do not count as significant: the 28 digits start at
        // the 1, which puts the last one at the 29th decimal place.
        QTest::newRow("one minute in hours") << u"1"_s << QChar('/') << u"60"_s << u"0.01666666666666666666666666667"_s;
        QTest::newRow("125 minutes in hours")
            << u"125"_s << QChar('/') << u"60"_s << u"2.083333333333333333333333333"_s;
        // The period 142857 fits four times in 28 digits, leaving 1428. The next digits are 57,
        // more than half, so the last digit becomes 9.
        QTest::newRow("seventh") << u"1"_s << QChar('/') << u"7"_s << u"0.1428571428571428571428571429"_s;
        // A quotient that ends is not padded with zeros up to 28 digits.
        QTest::newRow("exact quotient") << u"9825"_s << QChar('/') << u"100"_s << u"98.25"_s;
        QTest::newRow("signs cancel") << u"-1"_s << QChar('/') << u"-8"_s << u"0.125"_s;
        QTest::newRow("zero dividend") << u"0"_s << QChar('/') << u"60"_s << u"0"_s;
        // 1 / (10^19 - 1) = 1.0000000000000000001000000000|0000000001… × 10^-19: the remainder far
        // beyond the 28th digit must not be lost or rounded up.
        QTest::newRow("long divisor") << u"1"_s << QChar('/') << u"9999999999999999999"_s
                                      << u"0.00000000000000000010000000000000000001"_s;
        // 2.083333333333333333333333333 × 8000 = 16666.666666666666666666666664 (29 digits): the last 4 goes.
        QTest::newRow("product cut") << u"2.083333333333333333333333333"_s << QChar('*') << u"8000"_s
                                     << u"16666.66666666666666666666666"_s;
        // 5000000000000000000000000001 × 5 = 2500000000000000000000000000|5: a tie, the kept 0 is even: down.
        QTest::newRow("tie to even down")
            << u"5000000000000000000000000001"_s << QChar('*') << u"5"_s << u"25000000000000000000000000000"_s;
        // 5000000000000000000000000003 × 5 = 2500000000000000000000000001|5: a tie, the kept 1 is odd: up.
        QTest::newRow("tie to even up") << u"5000000000000000000000000003"_s << QChar('*') << u"5"_s
                                        << u"25000000000000000000000000020"_s;
        // 123456789012345678 × 1234567890123 = 152415787532331972687597938394 (30 digits): ..3|94 goes down.
        QTest::newRow("long product") << u"123456789012345678"_s << QChar('*') << u"1234567890123"_s
                                      << u"152415787532331972687597938400"_s;
        // The product has six digits and stays exact; going to whole cents is a separate step,
        // done by round_half_up.
        QTest::newRow("vat of 98,25") << u"98.25"_s << QChar('*') << u"0.21"_s << u"20.6325"_s;
        QTest::newRow("negative product") << u"-7"_s << QChar('*') << u"0.21"_s << u"-1.47"_s;
        // 28 nines + 0.5: a tie, the kept 9 is odd, so up, and the carry adds a digit.
        QTest::newRow("carry") << u"9999999999999999999999999999"_s << QChar('+') << u"0.5"_s
                               << u"10000000000000000000000000000"_s;
        // 10^28 + 5 = 1000000000000000000000000000|5: a tie, kept 0 even: down.
        QTest::newRow("sum tie down") << u"10000000000000000000000000000"_s << QChar('+') << u"5"_s
                                      << u"10000000000000000000000000000"_s;
        // 10^28 + 5.000001: past the tie, up.
        QTest::newRow("sum past tie") << u"10000000000000000000000000000"_s << QChar('+') << u"5.000001"_s
                                      << u"10000000000000000000000000010"_s;
        // 4.999999 is just under half of the last kept place, which is worth 10 at this size, so
        // the sum falls back to 10^28.
        QTest::newRow("sum below tie") << u"10000000000000000000000000000"_s << QChar('+') << u"4.999999"_s
                                       << u"10000000000000000000000000000"_s;
        // In binary doubles 0.1 + 0.2 is slightly more than 0.3; with powers of ten it is exact.
        QTest::newRow("no binary error") << u"0.1"_s << QChar('+') << u"0.2"_s << u"0.3"_s;
        // A sum of zero is written as a plain "0", with no sign and no decimals left over from the
        // operands.
        QTest::newRow("sum to zero") << u"-0.5"_s << QChar('+') << u"0.5"_s << u"0"_s;
        // 1 − 10^-28 needs exactly 28 nines, so nothing is rounded off.
        QTest::newRow("28 nines stay") << u"1"_s << QChar('-') << u"0.0000000000000000000000000001"_s
                                       << u"0.9999999999999999999999999999"_s;
        // 1 − 10^-29 would need 29 nines. The last one rounds up and the carry runs through all
        // the others, which leaves 1, written without trailing zeros.
        QTest::newRow("29 nines round") << u"1"_s << QChar('-') << u"0.00000000000000000000000000001"_s << u"1"_s;
    }
    // The comparison is on text, so it also fixes the notation: plain digits, no exponent and no
    // padding.
    void decimal_rounds_each_result_to_28_digits_half_even() {
        QFETCH(QString, a);
        QFETCH(QChar, op);
        QFETCH(QString, b);
        QFETCH(QString, result);
        const Decimal x = decimal(a);
        const Decimal y = decimal(b);
        QCOMPARE(x.text(), a); // the operands themselves are exact
        QCOMPARE(y.text(), b);
        Decimal computed;
        switch (op.toLatin1()) {
        case '+':
            computed = x + y;
            break;
        case '-':
            computed = x - y;
            break;
        case '*':
            computed = x * y;
            break;
        // Division is the default, so a new operator in the table needs its own case here, or it
        // would be computed as a quotient.
        default:
            computed = x / y;
        }
        QCOMPARE(computed.text(), result);
    }

    void decimal_compares_by_value() {
        // Both are 98.25 with different coefficients and exponents, so equality cannot compare the
        // stored parts without first bringing them to one form.
        QCOMPARE(Decimal(98250, -3), Decimal(9825, -2));
        // Zero times any power of ten is the same zero.
        QCOMPARE(Decimal(0, 5), Decimal());
        QVERIFY(Decimal(1, -1) != Decimal(-1, -1));
        // The size of the smallest qint64 is one more than the largest qint64, so it cannot be
        // negated within 64 bits; the constructor has to take it in without overflow.
        QCOMPARE(Decimal(std::numeric_limits<qint64>::min()).text(), QStringLiteral("-9223372036854775808"));
        QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal(1) / Decimal());
    }

    // The result counts units of the last place kept: with 2 places, 98.25 becomes 9825 cents.
    // Rows that do not fit carry 0 units, which the test does not compare.
    void round_half_up_to_places_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("units");
        QTest::newRow("cents") << u"98.25"_s << 2 << true << qint64(9825);
        QTest::newRow("half cent up") << u"0.005"_s << 2 << true << qint64(1);
        // Half up here works on the size of the number: −0.5 cent becomes −1, not 0.
        QTest::newRow("negative half away from zero") << u"-0.005"_s << 2 << true << qint64(-1);
        // Rounding has to happen in one step. Going to three decimals first would give 0.005 and
        // then a wrong cent.
        QTest::newRow("just below half") << u"0.004999999999999999999999999999"_s << 2 << true << qint64(0);
        // What counts is where the digit stands, not its value: the 7 is far below half a cent.
        QTest::newRow("far below a cent") << u"0.0000007"_s << 2 << true << qint64(0);
        QTest::newRow("nine tenths of a cent") << u"0.009"_s << 2 << true << qint64(1);
        QTest::newRow("recurring") << u"166.6666666666666666666666666"_s << 2 << true << qint64(16667);
        QTest::newRow("whole") << u"7"_s << 2 << true << qint64(700);
        QTest::newRow("zero") << u"0"_s << 2 << true << qint64(0);
        // This is the largest qint64, 9223372036854775807, read as cents.
        QTest::newRow("largest") << u"92233720368547758.07"_s << 2 << true << std::numeric_limits<qint64>::max();
        QTest::newRow("largest negative")
            << u"-92233720368547758.07"_s << 2 << true << -std::numeric_limits<qint64>::max();
        QTest::newRow("one past the largest") << u"92233720368547758.08"_s << 2 << false << qint64(0);
        // Cut to cents this would still fit, but the half rounds up to 9223372036854775808, one
        // too many. The range must be judged after rounding.
        QTest::newRow("rounding past the largest") << u"92233720368547758.075"_s << 2 << false << qint64(0);
        QTest::newRow("far too large") << u"10000000000000000000000000"_s << 2 << false << qint64(0);
    }
    void round_half_up_to_places() {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(bool, fits);
        QFETCH(qint64, units);
        const std::optional<qint64> rounded = decimal(value).round_half_up(places);
        // Compared first, so that the value is read below just for rows where there is one.
        QCOMPARE(rounded.has_value(), fits);
        if (fits)
            QCOMPARE(*rounded, units);
    }

    // Amounts are in cents. VAT is 21% of the already rounded amount, and the total adds the two
    // rounded figures, so the printed parts add up: 16667 + 3500 = 20167.
    void amounts_of_a_draft_data() {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("excl");
        QTest::addColumn<qint64>("vat");
        QTest::addColumn<qint64>("incl");
        // Hours and quantities have one item per range, in the same order. They are rounded per
        // line and must not feed the amounts: three lines of 0.33 hours at 65.50 would give 64.85
        // instead of 65.50.
        QTest::addColumn<QStringList>("hours");
        // The quantity is the same two-decimal figure as a double, so its text drops a closing
        // zero, "1.5" for "1.50", but keeps one decimal, as in "1.0".
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("unit_price");
        // 90 / 60 = 1.5; × 6550 = 9825; ÷ 100 = 98.25. VAT 20.6325 → 20.63.
        QTest::newRow("90 min at 65,50") << QStringList{"09:00-10:30"} << qint64(6550) << qint64(90) << qint64(9825)
                                         << qint64(2063) << qint64(11888) << QStringList{"1.50"} << QStringList{"1.5"}
                                         << u"65.5"_s;
        // 125 / 60 = 2.083333333333333333333333333; × 8000 = 16666.66666666666666666666666; ÷ 100 → 166.67.
        // VAT 35.0007 → 35.00.
        QTest::newRow("125 min at 80,00")
            << QStringList{"08:00-10:05"} << qint64(8000) << qint64(125) << qint64(16667) << qint64(3500)
            << qint64(20167) << QStringList{"2.08"} << QStringList{"2.08"} << u"80.0"_s;
        // The total is one full hour, 65.50 with VAT 13.755 → 13.76, while each line says 0.33 hours.
        QTest::newRow("three 20-minute entries")
            << QStringList{"09:00-09:20", "10:00-10:20", "11:00-11:20"} << qint64(6550) << qint64(60) << qint64(6550)
            << qint64(1376) << qint64(7926) << QStringList{"0.33", "0.33", "0.33"}
            << QStringList{"0.33", "0.33", "0.33"} << u"65.5"_s;
        // An entry without duration still yields a line, with zero hours, and the unit price stays
        // visible.
        QTest::newRow("0-minute entry") << QStringList{"09:00-09:00"} << qint64(6550) << qint64(0) << qint64(0)
                                        << qint64(0) << qint64(0) << QStringList{"0.00"} << QStringList{"0.0"}
                                        << u"65.5"_s;
        // An end before the start and a time that cannot be read both count 0 minutes.
        QTest::newRow("unreadable and reversed times count nothing")
            << QStringList{"09:00-10:00", "9.30-10:00", "17:00-09:00"} << qint64(6000) << qint64(60) << qint64(6000)
            << qint64(1260) << qint64(7260) << QStringList{"1.00", "0.00", "0.00"} << QStringList{"1.0", "0.0", "0.0"}
            << u"60.0"_s;
        // Exactly 2 × 285 / 6000 = 0.095, which would round up to 0.10. In 28 digits 2 / 60 is
        // 0.03333333333333333333333333333, a third of the last unit too small; × 285 = 9.5 − 95 × 10^-29 =
        // 9.49999999999999999999999999905, rounded to 9.499999999999999999999999999 (…999|05 goes down);
        // ÷ 100 = 0.09499999999999999999999999999 → 0.09.
        // VAT 0.0189 → 0.02.
        QTest::newRow("half cent lost to 28 digits")
            << QStringList{"09:00-09:02"} << qint64(285) << qint64(2) << qint64(9) << qint64(2) << qint64(11)
            << QStringList{"0.03"} << QStringList{"0.03"} << u"2.85"_s;
        // Exactly 14 × 42855 / 6000 = 99.995, which would round up to 100.00. In 28 digits 14 / 60 is
        // 0.2333333333333333333333333333, a third of the last unit too small; × 42855 = 9999.5 − 14285 × 10^-28
        // = 9999.4999999999999999999985715, rounded to 9999.499999999999999999999999 (…998|5715 goes up);
        // ÷ 100 = 99.99499999999999999999999999 → 99.99. VAT 20.9979 → 21.00.
        QTest::newRow("half cent lost at a realistic rate")
            << QStringList{"09:00-09:14"} << qint64(42855) << qint64(14) << qint64(9999) << qint64(2100)
            << qint64(12099) << QStringList{"0.23"} << QStringList{"0.23"} << u"428.55"_s;
        // Exactly 0.005. 1 / 60 = 0.01666666666666666666666666667 (rounded up); × 30 =
        // 0.5000000000000000000000000001; ÷ 100 = 0.005000000000000000000000000001 → 0.01.
        QTest::newRow("half cent kept above")
            << QStringList{"09:00-09:01"} << qint64(30) << qint64(1) << qint64(1) << qint64(0) << qint64(1)
            << QStringList{"0.02"} << QStringList{"0.02"} << u"0.3"_s;
        // 3 / 60 = 0.05 exactly; × 10 = 0.5; ÷ 100 = 0.005: a true tie, rounded half up to 0.01.
        QTest::newRow("exact half cent rounds up")
            << QStringList{"09:00-09:03"} << qint64(10) << qint64(3) << qint64(1) << qint64(0) << qint64(1)
            << QStringList{"0.05"} << QStringList{"0.05"} << u"0.1"_s;
        // One hour at 0,50: VAT 0.105 is a tie at the cents and goes up to 0.11.
        QTest::newRow("vat tie rounds up")
            << QStringList{"09:00-10:00"} << qint64(50) << qint64(60) << qint64(50) << qint64(11) << qint64(61)
            << QStringList{"1.00"} << QStringList{"1.0"} << u"0.5"_s;
        // A negative rate (possible only in a database written elsewhere): ties go away from zero.
        QTest::newRow("negative rate") << QStringList{"09:00-09:03"} << qint64(-10) << qint64(3) << qint64(-1)
                                       << qint64(0) << qint64(-1) << QStringList{"0.05"} << QStringList{"0.05"}
                                       << u"-0.1"_s;
    }
    // Checks the line texts and the totals from the same entries, so a change to either way of
    // rounding shows up next to the other.
    void amounts_of_a_draft() {
        QFETCH(QStringList, ranges);
        QFETCH(qint64, rate);
        QFETCH(qint64, minutes);
        QFETCH(qint64, excl);
        QFETCH(qint64, vat);
        QFETCH(qint64, incl);
        QFETCH(QStringList, hours);
        QFETCH(QStringList, quantities);
        QFETCH(QString, unit_price);
        std::vector<EntryRow> entries;
        QStringList line_hours, line_quantities;
        for (const QString& range : ranges) {
            entries.push_back(entry(range));
            // back() is the entry just added, so the line texts stay in step with the ranges.
            line_hours << hours_text(entry_minutes(entries.back()));
            line_quantities << double_text(line_quantity(entry_minutes(entries.back())));
        }
        const std::optional<InvoiceAmounts> amounts = invoice_amounts(entries, rate);
        // An empty result means the amounts do not fit. Stopping here keeps the lines below from
        // reading through an empty optional.
        QVERIFY(amounts);
        QCOMPARE(amounts->total_minutes, minutes);
        QCOMPARE(amounts->excl_cents, excl);
        QCOMPARE(amounts->vat_cents, vat);
        QCOMPARE(amounts->incl_cents, incl);
        QCOMPARE(line_hours, hours);
        QCOMPARE(line_quantities, quantities);
        QCOMPARE(double_text(unit_price_excl(rate)), unit_price);
    }

    // The overload used here takes minutes directly, which makes it easy to land just on either
    // side of the limit.
    void amounts_that_do_not_fit_are_refused() {
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        // One hour: excluding VAT is the rate itself, which fits; including VAT does not.
        QVERIFY(!invoice_amounts(60, largest));
        // 121 minutes at half the largest rate: excluding VAT is past the largest already.
        QVERIFY(!invoice_amounts(121, largest / 2));
        // VAT brings the total to 1.21 × 0.5 = 0.605 of the largest value, so all three amounts
        // fit. The amount excluding VAT must equal the rate to the last of its 19 digits, more
        // than a double could hold.
        const std::optional<InvoiceAmounts> fits = invoice_amounts(60, largest / 2);
        QVERIFY(fits);
        QCOMPARE(fits->excl_cents, largest / 2);
    }

    void quantity_is_the_double_of_the_two_decimal_hours() {
        // 35791394 hours and 7 minutes (the longest entry an int of minutes allows) → 35791394.12 hours.
        const int minutes = std::numeric_limits<int>::max();
        // 2147483647 minutes is 35791394 hours and 7 minutes; 7 / 60 = 0.11666… rounds to 0.12.
        QCOMPARE(hours_text(minutes), QStringLiteral("35791394.12"));
        QCOMPARE(line_quantity(minutes), 35791394.12);
        QCOMPARE(double_text(unit_price_excl(1999)), QStringLiteral("19.99"));
        // The exact price is 1234567890123456.78, but doubles of this size are 0.25 apart. The
        // nearest is ….75, and ….8 is the shortest text that reads back as that same double.
        QCOMPARE(double_text(unit_price_excl(123456789012345678)), QStringLiteral("1234567890123456.8"));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceAmounts)
#include "test_invoice_amounts.moc"

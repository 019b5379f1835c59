// Reading the hourly rate typed in the client dialog: an exact decimal, rounded to cents half away from zero.
#include "core/hourly_rate.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

// Checks parse_hourly_rate from both sides: reads_cents() expects an exact number of cents,
// refuses() expects no value. The two tables together mark the borders of the accepted input, such
// as the last amount that fits a qint64 and the first that does not. Blank input belongs to the
// accepted side and reads as zero, so an empty result means unreadable or out of range, not left
// out.
class TestHourlyRate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_cents_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole euros") << u"65"_s << qint64(6500);
        QTest::newRow("decimal comma") << u"65,5"_s << qint64(6550);
        QTest::newRow("euro sign and blank") << u"€ 65,50"_s << qint64(6550);
        QTest::newRow("decimal point") << u"65.50"_s << qint64(6550);
        // 65,005 is 6500.5 cents, and the half goes away from zero to 6501.
        QTest::newRow("half a cent goes up") << u"65,005"_s << qint64(6501);
        QTest::newRow("below half a cent goes down") << u"65,004"_s << qint64(6500);
        // The digits must be kept as a decimal: a double holds about 17 significant digits and
        // could not tell this text from 65,005, which rounds up.
        QTest::newRow("just below half a cent") << u"65,00499999999999999999"_s << qint64(6500);
        // 2.5 cents tells the rounding modes apart: half to even would give 2.
        QTest::newRow("half up, not to even") << u"0,025"_s << qint64(3);
        QTest::newRow("exponent") << u"1e2"_s << qint64(10000);
        QTest::newRow("signed exponent") << u"1E+2"_s << qint64(10000);
        QTest::newRow("negative exponent") << u"125e-2"_s << qint64(125);
        // The exponent has to count before the rounding: 5E-3 is 0.005, half a cent, which becomes
        // 1.
        QTest::newRow("exponent below the cents") << u"5E-3"_s << qint64(1);
        QTest::newRow("tiny negative rounds to zero") << u"-0,004"_s << qint64(0);
        QTest::newRow("negative half a cent") << u"-0,005"_s << qint64(-1);
        QTest::newRow("negative whole") << u"-65"_s << qint64(-6500);
        QTest::newRow("plus sign") << u"+65"_s << qint64(6500);
        QTest::newRow("point first") << u",5"_s << qint64(50);
        QTest::newRow("point last") << u"65."_s << qint64(6500);
        QTest::newRow("leading zeros") << u"0065,10"_s << qint64(6510);
        QTest::newRow("blanks inside") << u" 1 250,00 € "_s << qint64(125000);
        QTest::newRow("empty") << u""_s << qint64(0);
        QTest::newRow("white space only") << u" \t "_s << qint64(0);
        QTest::newRow("euro sign only") << u"€"_s << qint64(0);
        // A zero stays zero whatever its exponent, although this exponent is too long for any
        // built-in integer type.
        QTest::newRow("zero with huge exponent") << u"0e999999999999999999999"_s << qint64(0);
        QTest::newRow("huge negative exponent") << u"7e-999999999999999999999"_s << qint64(0);
        // The two ends of qint64, in cents. The negative side reaches one cent further, so
        // negating a positive reading would not get there.
        QTest::newRow("largest rate") << u"92233720368547758,07"_s << std::numeric_limits<qint64>::max();
        QTest::newRow("most negative rate") << u"-92233720368547758,08"_s << std::numeric_limits<qint64>::min();
    }
    void reads_cents() {
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        const std::optional<qint64> rate = parse_hourly_rate(typed);
        // QVERIFY leaves the function when there is no value, so the next line never dereferences
        // an empty optional.
        QVERIFY(rate);
        QCOMPARE(*rate, cents);
    }

    void refuses_data() {
        QTest::addColumn<QString>("typed");
        // With both a point and a comma, one of them would have to be a thousands separator;
        // neither order is taken.
        QTest::newRow("thousands point and comma") << u"1.000,50"_s;
        QTest::newRow("thousands comma and point") << u"1,000.50"_s;
        QTest::newRow("two points") << u"1.2.3"_s;
        QTest::newRow("infinity word") << u"Infinity"_s;
        QTest::newRow("short infinity") << u"inf"_s;
        QTest::newRow("negative infinity") << u"-inf"_s;
        QTest::newRow("not a number") << u"NaN"_s;
        QTest::newRow("signalling not a number") << u"sNaN"_s;
        QTest::newRow("letters") << u"abc"_s;
        QTest::newRow("trailing letter") << u"65a"_s;
        QTest::newRow("sign alone") << u"-"_s;
        QTest::newRow("point alone") << u"."_s;
        QTest::newRow("two signs") << u"--5"_s;
        QTest::newRow("exponent without digits") << u"1e"_s;
        QTest::newRow("exponent without number") << u"e5"_s;
        QTest::newRow("fractional exponent") << u"1e2.5"_s;
        QTest::newRow("digit separator") << u"1_000"_s;
        QTest::newRow("hexadecimal") << u"0x10"_s;
        QTest::newRow("other script digits") << u"٦٥"_s;
        QTest::newRow("tab inside") << u"65\t00"_s;
        QTest::newRow("one cent too many") << u"92233720368547758,08"_s;
        // This is 9223372036854775807.5 cents: below the limit plus one, but the half rounds up to
        // a number that no longer fits, so the range counts after rounding.
        QTest::newRow("rounds past the largest") << u"92233720368547758,075"_s;
        QTest::newRow("negative past the smallest") << u"-92233720368547758,09"_s;
        // 1e17 euros are 1e19 cents, above the qint64 maximum of about 9.22e18.
        QTest::newRow("exponent too large") << u"1e17"_s;
        QTest::newRow("huge exponent") << u"1e99999999999999999999999"_s;
        QTest::newRow("many digits") << QString(40, QLatin1Char('9'));
    }
    void refuses() {
        QFETCH(QString, typed);
        QCOMPARE(parse_hourly_rate(typed), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestHourlyRate)
#include "test_hourly_rate.moc"

// Reading the hourly rate typed in the client dialog: an exact decimal, rounded to cents half away from zero.
#include "core/hourly_rate.h"

#include <QTest>
#include <limits>

class TestHourlyRate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_cents_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole euros") << "65" << qint64(6500);
        QTest::newRow("decimal comma") << "65,5" << qint64(6550);
        QTest::newRow("euro sign and blank") << "€ 65,50" << qint64(6550);
        QTest::newRow("decimal point") << "65.50" << qint64(6550);
        QTest::newRow("half a cent goes up") << "65,005" << qint64(6501);
        QTest::newRow("below half a cent goes down") << "65,004" << qint64(6500);
        QTest::newRow("just below half a cent") << "65,00499999999999999999" << qint64(6500);
        QTest::newRow("half up, not to even") << "0,025" << qint64(3);
        QTest::newRow("exponent") << "1e2" << qint64(10000);
        QTest::newRow("signed exponent") << "1E+2" << qint64(10000);
        QTest::newRow("negative exponent") << "125e-2" << qint64(125);
        QTest::newRow("exponent below the cents") << "5E-3" << qint64(1);
        QTest::newRow("tiny negative rounds to zero") << "-0,004" << qint64(0);
        QTest::newRow("negative half a cent") << "-0,005" << qint64(-1);
        QTest::newRow("negative whole") << "-65" << qint64(-6500);
        QTest::newRow("plus sign") << "+65" << qint64(6500);
        QTest::newRow("point first") << ",5" << qint64(50);
        QTest::newRow("point last") << "65." << qint64(6500);
        QTest::newRow("leading zeros") << "0065,10" << qint64(6510);
        QTest::newRow("blanks inside") << " 1 250,00 € " << qint64(125000);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("white space only") << " \t " << qint64(0);
        QTest::newRow("euro sign only") << "€" << qint64(0);
        QTest::newRow("zero with huge exponent") << "0e999999999999999999999" << qint64(0);
        QTest::newRow("huge negative exponent") << "7e-999999999999999999999" << qint64(0);
        QTest::newRow("largest rate") << "92233720368547758,07" << std::numeric_limits<qint64>::max();
        QTest::newRow("most negative rate") << "-92233720368547758,08" << std::numeric_limits<qint64>::min();
    }
    void reads_cents() {
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        const std::optional<qint64> rate = parse_hourly_rate(typed);
        QVERIFY(rate);
        QCOMPARE(*rate, cents);
    }

    void refuses_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("thousands point and comma") << "1.000,50";
        QTest::newRow("thousands comma and point") << "1,000.50";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("infinity word") << "Infinity";
        QTest::newRow("short infinity") << "inf";
        QTest::newRow("negative infinity") << "-inf";
        QTest::newRow("not a number") << "NaN";
        QTest::newRow("signalling not a number") << "sNaN";
        QTest::newRow("letters") << "abc";
        QTest::newRow("trailing letter") << "65a";
        QTest::newRow("sign alone") << "-";
        QTest::newRow("point alone") << ".";
        QTest::newRow("two signs") << "--5";
        QTest::newRow("exponent without digits") << "1e";
        QTest::newRow("exponent without number") << "e5";
        QTest::newRow("fractional exponent") << "1e2.5";
        QTest::newRow("digit separator") << "1_000";
        QTest::newRow("hexadecimal") << "0x10";
        QTest::newRow("other script digits") << "٦٥";
        QTest::newRow("tab inside") << "65\t00";
        QTest::newRow("one cent too many") << "92233720368547758,08";
        QTest::newRow("rounds past the largest") << "92233720368547758,075";
        QTest::newRow("negative past the smallest") << "-92233720368547758,09";
        QTest::newRow("exponent too large") << "1e17";
        QTest::newRow("huge exponent") << "1e99999999999999999999999";
        QTest::newRow("many digits") << QString(40, QLatin1Char('9'));
    }
    void refuses() {
        QFETCH(QString, typed);
        QCOMPARE(parse_hourly_rate(typed), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestHourlyRate)
#include "test_hourly_rate.moc"

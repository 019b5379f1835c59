// The work-date forms the entry dialog accepts.
#include "core/date_input.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Feeds typed work dates to parse_entry_date and compares the answer with the calendar date it
// should yield. Qt Test pairs forms() with forms_data() by the _data suffix and runs it once for
// each row, so a new case needs only a new row. The rows take calendar dates and ISO weeks, with
// and without hyphens, and then the forms that are refused.
class TestDateInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void forms_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("calendar") << u"2025-03-07"_s << u"2025-03-07"_s;
        QTest::newRow("compact") << u"20250307"_s << u"2025-03-07"_s;
        // A week without a day stands for its Monday: week 1 of 2025 starts on 2024-12-30, and
        // nine weeks later is 2025-03-03.
        QTest::newRow("week") << u"2025-W10"_s << u"2025-03-03"_s;
        QTest::newRow("compact week") << u"2025W10"_s << u"2025-03-03"_s;
        QTest::newRow("week day") << u"2025-W10-5"_s << u"2025-03-07"_s;
        QTest::newRow("compact week day") << u"2025W105"_s << u"2025-03-07"_s;
        QTest::newRow("week 53 into next year") << u"2026-W53-7"_s << u"2027-01-03"_s;
        QTest::newRow("week 53 of 2020") << u"2020-W53"_s << u"2020-12-28"_s;
        QTest::newRow("week 1 in previous year") << u"2025-W01-1"_s << u"2024-12-30"_s;
        QTest::newRow("leap day") << u"2024-02-29"_s << u"2024-02-29"_s;
        QTest::newRow("first year") << u"0001-01-01"_s << u"0001-01-01"_s;
        QTest::newRow("last year") << u"9999-12-31"_s << u"9999-12-31"_s;
        // 2025 starts on a Wednesday and is no leap year, so its last ISO week is 52.
        QTest::newRow("no week 53 in 2025") << u"2025-W53"_s << u""_s;
        QTest::newRow("week 00") << u"2025-W00"_s << u""_s;
        QTest::newRow("day 8") << u"2025-W10-8"_s << u""_s;
        QTest::newRow("no leap day") << u"2025-02-29"_s << u""_s;
        QTest::newRow("month 13") << u"2025-13-01"_s << u""_s;
        QTest::newRow("year zero") << u"0000-01-01"_s << u""_s;
        QTest::newRow("blank before") << u" 2025-03-07"_s << u""_s;
        QTest::newRow("blank after") << u"2025-03-07 "_s << u""_s;
        QTest::newRow("one-digit month") << u"2025-3-7"_s << u""_s;
        QTest::newRow("two-digit year") << u"25-03-07"_s << u""_s;
        QTest::newRow("slashes") << u"2025/03/07"_s << u""_s;
        // Day 66 of 2025 is 7 March (31 + 28 + 7), a real ISO date in a form that is still
        // refused.
        QTest::newRow("ordinal") << u"2025-066"_s << u""_s;
        QTest::newRow("lower-case w") << u"2025-w10"_s << u""_s;
        QTest::newRow("time behind") << u"2025-03-07T10:00"_s << u""_s;
        QTest::newRow("mixed separators") << u"2025-0307"_s << u""_s;
        QTest::newRow("mixed week separators") << u"2025W10-5"_s << u""_s;
        QTest::newRow("arabic-indic digits") << u"٢٠٢٥-03-07"_s << u""_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("trailing newline") << u"2025-03-07\n"_s << u""_s;
    }
    void forms() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // A refusal turns into a null QString, which compares equal to the empty text in the
        // stored column.
        QCOMPARE(parse_entry_date(typed).value_or(QString()), stored);
    }
};

QTEST_GUILESS_MAIN(TestDateInput)
#include "test_date_input.moc"

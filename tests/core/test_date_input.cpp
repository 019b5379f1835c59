// The work-date forms the entry dialog accepts.
#include "core/date_input.h"

#include <QTest>

class TestDateInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void forms_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("calendar") << "2025-03-07"
                                  << "2025-03-07";
        QTest::newRow("compact") << "20250307"
                                 << "2025-03-07";
        QTest::newRow("week") << "2025-W10"
                              << "2025-03-03";
        QTest::newRow("compact week") << "2025W10"
                                      << "2025-03-03";
        QTest::newRow("week day") << "2025-W10-5"
                                  << "2025-03-07";
        QTest::newRow("compact week day") << "2025W105"
                                          << "2025-03-07";
        QTest::newRow("week 53 into next year") << "2026-W53-7"
                                                << "2027-01-03";
        QTest::newRow("week 53 of 2020") << "2020-W53"
                                         << "2020-12-28";
        QTest::newRow("week 1 in previous year") << "2025-W01-1"
                                                 << "2024-12-30";
        QTest::newRow("leap day") << "2024-02-29"
                                  << "2024-02-29";
        QTest::newRow("first year") << "0001-01-01"
                                    << "0001-01-01";
        QTest::newRow("last year") << "9999-12-31"
                                   << "9999-12-31";
        QTest::newRow("no week 53 in 2025") << "2025-W53"
                                            << "";
        QTest::newRow("week 00") << "2025-W00"
                                 << "";
        QTest::newRow("day 8") << "2025-W10-8"
                               << "";
        QTest::newRow("no leap day") << "2025-02-29"
                                     << "";
        QTest::newRow("month 13") << "2025-13-01"
                                  << "";
        QTest::newRow("year zero") << "0000-01-01"
                                   << "";
        QTest::newRow("blank before") << " 2025-03-07"
                                      << "";
        QTest::newRow("blank after") << "2025-03-07 "
                                     << "";
        QTest::newRow("one-digit month") << "2025-3-7"
                                         << "";
        QTest::newRow("two-digit year") << "25-03-07"
                                        << "";
        QTest::newRow("slashes") << "2025/03/07"
                                 << "";
        QTest::newRow("ordinal") << "2025-066"
                                 << "";
        QTest::newRow("lower-case w") << "2025-w10"
                                      << "";
        QTest::newRow("time behind") << "2025-03-07T10:00"
                                     << "";
        QTest::newRow("mixed separators") << "2025-0307"
                                          << "";
        QTest::newRow("mixed week separators") << "2025W10-5"
                                               << "";
        QTest::newRow("arabic-indic digits") << "٢٠٢٥-03-07"
                                             << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("trailing newline") << "2025-03-07\n"
                                          << "";
    }
    void forms() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(parse_entry_date(typed).value_or(QString()), stored);
    }
};

QTEST_GUILESS_MAIN(TestDateInput)
#include "test_date_input.moc"

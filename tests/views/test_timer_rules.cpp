// What a stopped timer becomes and how long a running one has run, without a window.
#include "core/clock.h"
#include "views/timer_rules.h"

#include <QTest>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Checks what a stopped timer is stored as, how many seconds a running one shows and which stored
// timestamps are accepted. Moments are written as text and turned into local times by local(),
// which dereferences the parse result and so needs a valid timestamp. Qt Test runs a slot once per
// row of the table its _data twin fills, and the columns are fetched by name. initTestCase sets
// the time zone first, because the expected clock times around the daylight saving changes depend
// on it.
QDateTime local(const QString& timestamp) {
    return *parse_timestamp(timestamp);
}

// "date start–end" per entry, the form the table rows below are written in.
QStringList entry_texts(const std::vector<EntryValues>& entries) {
    QStringList texts;
    for (const EntryValues& values : entries)
        texts << QStringLiteral("%1 %2-%3").arg(values.work_date, values.start_time, values.end_time);
    return texts;
}

// Values are streamed in the order the columns were added: started, stopped, entries. Another
// order would not match the column types.
void row(const char* name, const QString& started, const QString& stopped, const QStringList& entries) {
    QTest::newRow(name) << started << stopped << entries;
}

} // namespace

class TestTimerRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // A zone with daylight saving time, so that the clock-face rules are put to the test.
        qputenv("TZ", "Europe/Brussels");
        // qputenv only changes the environment; tzset makes the C library read the zone from it
        // again.
        tzset();
    }

    void stopped_timer_gives_one_entry_per_day_data() {
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("stopped");
        QTest::addColumn<QStringList>("entries");
        row("clock minute to clock minute", "2024-06-05T10:15:42", "2024-06-05T11:02:10", {"2024-06-05 10:15-11:02"});
        // Seconds are dropped, so start and stop are both 10:15. The end moves up one minute to
        // keep the entry from being empty.
        row("within the start's minute", "2024-06-05T10:15:42", "2024-06-05T10:15:50", {"2024-06-05 10:15-10:16"});
        row("clock set back", "2024-06-05T10:15:42", "2024-06-05T09:00:00", {"2024-06-05 10:15-10:16"});
        // A day's entry ends at 23:59 at the latest, and the next day's starts at 00:00.
        row("across midnight", "2024-06-05T23:50:10", "2024-06-06T00:20:05",
            {"2024-06-05 23:50-23:59", "2024-06-06 00:00-00:20"});
        row("into the next day", "2024-06-05T10:00:00", "2024-06-06T12:00:30",
            {"2024-06-05 10:00-23:59", "2024-06-06 00:00-12:00"});
        row("three days", "2024-06-05T22:00:00", "2024-06-07T01:30:00",
            {"2024-06-05 22:00-23:59", "2024-06-06 00:00-23:59", "2024-06-07 00:00-01:30"});
        row("across a year and a month", "2024-12-31T23:00:00", "2025-01-01T00:45:00",
            {"2024-12-31 23:00-23:59", "2025-01-01 00:00-00:45"});
        // The stop drops to 00:00, which would leave 00:00-00:00 on the second day, so that day
        // gets no entry.
        row("stopped at midnight exactly", "2024-06-05T23:30:00", "2024-06-06T00:00:20", {"2024-06-05 23:30-23:59"});
        // The first day would run from 23:59 to 23:59 and is left out.
        row("started in the day's last minute", "2024-06-05T23:59:30", "2024-06-06T00:05:00",
            {"2024-06-06 00:00-00:05"});
        // Neither day has a full minute here. As an end cannot go past 23:59, the start moves back
        // to 23:58 instead.
        row("only the day's last minute", "2024-06-05T23:59:10", "2024-06-06T00:00:40", {"2024-06-05 23:58-23:59"});
        row("stopped within the day's last minute", "2024-06-05T23:59:10", "2024-06-05T23:59:40",
            {"2024-06-05 23:58-23:59"});
        // Only one real hour passes, since 02:00 jumps to 03:00, yet the entry keeps the clock
        // times. The autumn row covers three real hours in the same way.
        row("spring forward", "2025-03-30T01:30:00", "2025-03-30T03:30:00", {"2025-03-30 01:30-03:30"});
        row("fall back", "2025-10-26T01:30:00", "2025-10-26T03:30:00", {"2025-10-26 01:30-03:30"});
    }
    void stopped_timer_gives_one_entry_per_day() {
        QFETCH(QString, started);
        QFETCH(QString, stopped);
        QFETCH(QStringList, entries);
        RunningTimer timer{local(started), 3, 7, QStringLiteral("Montage")};
        const std::vector<EntryValues> made = stopped_timer_entries(timer, local(stopped), QStringLiteral("Timer"));
        QCOMPARE(entry_texts(made), entries);
        // The parts of a split run carry the same category, client and description, and are
        // billable.
        for (const EntryValues& values : made) {
            QCOMPARE(values.project_id, qint64(3));
            QCOMPARE(values.customer_id, std::optional<qint64>(7));
            QCOMPARE(values.description, QStringLiteral("Montage"));
            QCOMPARE(values.billable, 1);
        }
    }

    void stopped_timer_without_client_description_or_start() {
        // Without a start the stop's own minute is used: 14:20:33 gives 14:20-14:21. The empty
        // description is replaced by the text passed in.
        const RunningTimer timer{std::nullopt, 2, std::nullopt, QString()};
        const std::vector<EntryValues> made =
            stopped_timer_entries(timer, local("2024-06-05T14:20:33"), QStringLiteral("Timerregistratie"));
        QCOMPARE(entry_texts(made), QStringList({"2024-06-05 14:20-14:21"}));
        QCOMPARE(made.front().customer_id, std::nullopt);
        QCOMPARE(made.front().description, QStringLiteral("Timerregistratie"));
    }

    void elapsed_time_follows_the_local_clock_data() {
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("now");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("plain") << u"2024-06-05T10:00:00"_s << u"2024-06-05T11:02:03"_s << qint64(3723);
        // Seconds are the difference between clock faces: 7200 for 01:30 to 03:30, though 3600
        // really pass here and 10800 in the autumn row.
        QTest::newRow("spring forward") << u"2025-03-30T01:30:00"_s << u"2025-03-30T03:30:00"_s << qint64(7200);
        QTest::newRow("fall back") << u"2025-10-26T01:30:00"_s << u"2025-10-26T03:30:00"_s << qint64(7200);
        QTest::newRow("clock set back") << u"2024-06-05T10:00:00"_s << u"2024-06-05T09:00:00"_s << qint64(0);
        // Four days and four hours: 345600 + 14400 seconds, with no wrap at a day.
        QTest::newRow("a hundred hours") << u"2024-06-05T10:00:00"_s << u"2024-06-09T14:00:00"_s << qint64(360000);
    }
    void elapsed_time_follows_the_local_clock() {
        QFETCH(QString, started);
        QFETCH(QString, now);
        QFETCH(qint64, seconds);
        const RunningTimer timer{local(started), 1, std::nullopt, QString()};
        QCOMPARE(timer_elapsed_seconds(timer, local(now)), seconds);
    }

    void stored_timestamps_are_read_strictly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("timestamp") << u"2024-06-05T10:15:42"_s << true;
        QTest::newRow("no seconds") << u"2024-06-05T10:15"_s << false;
        QTest::newRow("blank separator") << u"2024-06-05 10:15:42"_s << false;
        QTest::newRow("not a date") << u"2024-02-30T10:15:42"_s << false;
        QTest::newRow("words") << u"gisteren"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void stored_timestamps_are_read_strictly() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<QDateTime> moment = parse_timestamp(text);
        QCOMPARE(moment.has_value(), valid);
        // An accepted text must come back unchanged when the moment is written out again.
        if (moment)
            QCOMPARE(timestamp_text(*moment), text);
    }
};

// Starts a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTimerRules)
#include "test_timer_rules.moc"

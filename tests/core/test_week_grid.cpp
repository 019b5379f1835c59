// The arithmetic of the week timeline: stored times as minutes, snapping, the hours a week shows, pixels
// against minutes, lanes of blocks that overlap, and the span of a block dragged by one of its edges.
#include "core/times.h"
#include "core/week_grid.h"

#include <QTest>

using Span = std::pair<int, int>;
// The alias has to come first: a comma inside std::pair<int, int> would split the macro's argument
// in two. The metatype lets a Span travel through the test data table as a column value.
Q_DECLARE_METATYPE(Span)

class TestWeekGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stored_times_and_snapping() {
        // A stored time becomes hours times 60 plus minutes: 9 * 60 + 30 = 570. Seconds are
        // dropped rather than rounded, so 23:59:59 stays at 1439.
        QCOMPARE(day_minute(QStringLiteral("09:30")), std::optional<int>(570));
        QCOMPARE(day_minute(QStringLiteral("9:30")), std::optional<int>(570));
        QCOMPARE(day_minute(QStringLiteral("23:59:59")), std::optional<int>(1439));
        QCOMPARE(day_minute(QStringLiteral("24:00")), std::nullopt);
        QCOMPARE(day_minute(QStringLiteral("9u30")), std::nullopt);
        QCOMPARE(day_minute(QString()), std::nullopt);
        // The same times as read_clock_time reads.
        for (const char* text : {"0:00", "00:00", "7:05", "23:59", "12:30:00", "24:00", "9:60", "9:5", "123:00", ":30",
                                 "09:30:", "09:30:60", "09:30:5", " 9:30", "9:30 ", "٩:٣٠"}) {
            const QString time = QString::fromUtf8(text);
            const std::optional<QString> clock = read_clock_time(time);
            // The hour is cut from positions 0-1 and the minutes from 3-4, so this relies on
            // read_clock_time padding the hour: "7:05" must come back as "07:05" to give 425. A
            // refusal becomes -1, which no real minute can equal.
            const int expected = clock ? clock->left(2).toInt() * 60 + clock->mid(3, 2).toInt() : -1;
            QCOMPARE(day_minute(time).value_or(-1), expected);
        }
        QCOMPARE(clock_text(570), QStringLiteral("09:30"));
        QCOMPARE(clock_text(1440), QStringLiteral("23:59")); // the store has no 24:00
        // To the nearest 5 minutes (1 with Alt), kept within the day.
        QCOMPARE(snap_minute(572, 5), 570);
        // 573 lies 3 past 570 but 2 before 575, so it goes up where 572 went down.
        QCOMPARE(snap_minute(573, 5), 575);
        QCOMPARE(snap_minute(573, 1), 573);
        QCOMPARE(snap_minute(-3, 5), 0);
        // 1440 is a valid snapping result, although day_minute refuses 24:00 and clock_text writes
        // it as 23:59.
        QCOMPARE(snap_minute(1442, 5), 1440);
    }

    void shown_hours_data() {
        QTest::addColumn<QList<Span>>("spans");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("no entries: 07 to 19") << QList<Span>{} << 420 << 1140;
        QTest::newRow("within the day") << QList<Span>{{540, 600}, {780, 1020}} << 420 << 1140;
        // 390 is 06:30, so the first hour drops to 06:00 (360) while the default end stays.
        QTest::newRow("an early start widens to its hour") << QList<Span>{{390, 480}} << 360 << 1140;
        // 1330 is 22:10, rounded up to 23:00 (1380).
        QTest::newRow("a late end widens to the next hour") << QList<Span>{{1080, 1330}} << 420 << 1380;
        QTest::newRow("the whole day") << QList<Span>{{0, 1439}} << 0 << 1440;
    }
    void shown_hours() {
        QFETCH(QList<Span>, spans);
        QFETCH(int, first);
        QFETCH(int, last);
        // The leading :: is needed because this slot has the same name and would hide the free
        // function.
        const ShownHours hours = ::shown_hours(std::vector<Span>(spans.begin(), spans.end()));
        QCOMPARE(hours.first_minute, first);
        QCOMPARE(hours.last_minute, last);
    }

    void pixels_and_minutes() {
        // Shows 07:00 to 19:00, starting 44 pixels down, at 40 pixels an hour. The height below
        // covers just the 12 hours, without those 44 pixels.
        const DayScale scale{ShownHours{420, 1140}, 44, 40.0};
        QCOMPARE(scale.y_of(420), 44.0);
        QCOMPARE(scale.y_of(570), 44.0 + 100.0); // 09:30: two and a half hours down
        QCOMPARE(scale.height(), 480.0);
        // Back from pixels: snapped, and kept within the hours shown.
        QCOMPARE(scale.minute_at(144.0, 5), 570);
        QCOMPARE(scale.minute_at(145.0, 5), 570);   // 09:31.5 → 09:30
        // 102 pixels below the top is 102 * 60 / 40 = 153 minutes, and 420 + 153 = 573.
        QCOMPARE(scale.minute_at(146.0, 1), 573);   // Alt: to the minute
        QCOMPARE(scale.minute_at(0.0, 5), 420);     // above the first hour
        QCOMPARE(scale.minute_at(9999.0, 5), 1140); // below the last
        // Five minutes are 3.33 pixels, so the way back has to absorb floating-point remainders.
        for (int minute = 420; minute <= 1140; minute += 5)
            QCOMPARE(scale.minute_at(scale.y_of(minute), 5), minute);
    }

    void lanes_of_overlapping_blocks() {
        // 09:00–10:00 and 09:30–10:30 overlap; 10:00–11:00 takes the first lane again; 11:40 stands alone.
        const std::vector<Lane> lanes = assign_lanes({{540, 600}, {570, 630}, {600, 660}, {700, 720}});
        // Each pair is a block's lane and the lane count of its group. The third block only
        // touches the first, so it can reuse lane 0, but it overlaps the second and therefore
        // still shares a width of two.
        QCOMPARE(lanes, (std::vector<Lane>{{0, 2}, {1, 2}, {0, 2}, {0, 1}}));
        QCOMPARE(assign_lanes({}), std::vector<Lane>{});
        // Three at once.
        QCOMPARE(assign_lanes({{540, 660}, {550, 600}, {560, 580}}), (std::vector<Lane>{{0, 3}, {1, 3}, {2, 3}}));
    }

    void dragged_spans_data() {
        QTest::addColumn<Span>("span");
        QTest::addColumn<int>("edge");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("step");
        QTest::addColumn<Span>("expected");
        // The edge travels as an int column and is cast back in the test, so DragEdge needs no
        // metatype of its own.
        const int both = static_cast<int>(DragEdge::both);
        const int start = static_cast<int>(DragEdge::start);
        const int end = static_cast<int>(DragEdge::end);
        // The start goes to 572 and snaps to 570; the end follows, keeping the 60 minutes.
        QTest::newRow("moved, snapped") << Span{540, 600} << both << 32 << 5 << Span{570, 630};
        QTest::newRow("moved with Alt") << Span{540, 600} << both << 32 << 1 << Span{572, 632};
        // The length wins over the grid: the end stops at 1439 and the start becomes 1379, which
        // is no multiple of 5.
        QTest::newRow("moved past midnight stops at 23:59") << Span{1320, 1380} << both << 120 << 5 << Span{1379, 1439};
        QTest::newRow("moved before midnight stops at 00:00") << Span{60, 120} << both << -200 << 5 << Span{0, 60};
        QTest::newRow("start later") << Span{540, 600} << start << 20 << 5 << Span{560, 600};
        // 540 + 90 = 630 would pass the fixed end, so the start stops at 600 - 5 = 595.
        QTest::newRow("start past the end keeps one step") << Span{540, 600} << start << 90 << 5 << Span{595, 600};
        QTest::newRow("end earlier") << Span{540, 600} << end << -17 << 5 << Span{540, 585};
        QTest::newRow("end before the start keeps one step") << Span{540, 600} << end << -120 << 5 << Span{540, 545};
        // 1490 is cut to 1439, not to the last multiple of 5.
        QTest::newRow("end never past 23:59") << Span{1380, 1430} << end << 60 << 5 << Span{1380, 1439};
        QTest::newRow("never zero length with Alt") << Span{540, 600} << end << -60 << 1 << Span{540, 541};
    }
    void dragged_spans() {
        QFETCH(Span, span);
        QFETCH(int, edge);
        QFETCH(int, delta);
        QFETCH(int, step);
        QFETCH(Span, expected);
        QCOMPARE(dragged_span(span, static_cast<DragEdge>(edge), delta, step), expected);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestWeekGrid)
#include "test_week_grid.moc"

// The week timeline driven as a user drives it: a span dragged over empty time becomes an entry through the
// entry dialog, a block dragged to another day or by its edge is written, Escape puts it back, Ctrl+Z takes a
// move back, the keyboard walks the blocks; the week's total equals the reports' week; a day on which summer
// time starts is drawn by its clock times.
#include "model/hours_model.h"
#include "reports/reports_view.h"
#include "support/app_fixture.h"
#include "views/entry_dialog.h"
#include "views/week_canvas.h"
#include "views/week_view.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A week of entries: Monday 09:00–10:00 for Acme, Tuesday 13:00–15:00 for Bakkerij, Wednesday 08:00–08:30
// (own hours), and one whose end is before its start on Thursday.
struct WeekFixture : AppFixture {
    qint64 acme = 0;
    WeekFixture()
        : AppFixture([](Database& db) {
              const qint64 acme = db.add_customer(u"Acme"_s);
              const qint64 bakery = db.add_customer(u"Bakkerij"_s);
              const qint64 category = db.projects().front().id;
              db.add_entry(EntryValues{acme, category, u"2024-06-03"_s, u"09:00"_s, u"10:00"_s, u"maandag"_s, 1});
              db.add_entry(EntryValues{bakery, category, u"2024-06-04"_s, u"13:00"_s, u"15:00"_s, u"dinsdag"_s, 0});
              db.add_entry(EntryValues{acme, category, u"2024-06-05"_s, u"08:00"_s, u"08:30"_s, u"woensdag"_s, 1});
              db.add_entry(EntryValues{acme, category, u"2024-06-06"_s, u"12:00"_s, u"11:00"_s, u"verkeerd"_s, 1});
          }) {
        app->resize(1180, 760);
        app->show();
        app->show_view(u"week"_s);
        QApplication::setActiveWindow(app.get());
        (void)QTest::qWaitForWindowActive(app.get());
        QApplication::processEvents();
    }
    WeekView* view() { return app->week_view(); }
    WeekCanvas* canvas() { return view()->canvas(); }

    std::optional<EntryRow> stored(const QString& description) {
        for (const EntryRow& row : db().entries()) {
            if (row.description() == description)
                return row;
        }
        return std::nullopt;
    }

    // Presses at one minute of a day, moves in a few steps to another, and lets go (or not).
    void drag(int from_day, int from_minute, int to_day, int to_minute, bool release = true) {
        WeekCanvas* c = canvas();
        const QPoint from = c->point_at(from_day, from_minute);
        const QPoint to = c->point_at(to_day, to_minute);
        QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(c, from + (to - from) * step / 4);
        if (release)
            QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, to);
    }
};

} // namespace

class TestWeekView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shows_the_week_with_its_totals() {
        WeekFixture f;
        QCOMPARE(f.view()->period_label()->text(), u"Week 23 · 3 – 9 juni 2024"_s);
        const std::vector<WeekDay>& days = f.canvas()->days();
        QCOMPARE(days.size(), std::size_t(7));
        QCOMPARE(days[0].drawn.size(), std::size_t(1));
        QCOMPARE(days[0].drawn[0].description(), u"maandag"_s);
        // An end before its start is listed under its day, not drawn.
        QCOMPARE(days[3].drawn.size(), std::size_t(0));
        QCOMPARE(days[3].not_drawn.size(), std::size_t(1));
        QCOMPARE(days[1].minutes, 120);
        QCOMPARE(days[1].billable_minutes, 0);
        QCOMPARE(f.view()->total_label()->text(), u"Totaal 3u 30m"_s);

        // The same total as the reports' week, for everyone and for the own hours.
        ReportsView* reports = f.app->reports_view();
        f.app->show_view(u"reports"_s);
        QApplication::processEvents();
        QCOMPARE(f.view()->total_label()->text(), u"Totaal "_s + reports->stat(u"week_total"_s)->text());

        // A week on and back.
        f.app->show_view(u"week"_s);
        QTest::mouseClick(f.app->findChild<QPushButton*>(u"week_on"_s), Qt::LeftButton);
        QCOMPARE(f.view()->monday(), QDate(2024, 6, 10));
        QCOMPARE(f.view()->total_label()->text(), u"Totaal 0u 00m"_s);
        QTest::mouseClick(f.app->findChild<QPushButton*>(u"week_today"_s), Qt::LeftButton);
        QCOMPARE(f.view()->monday(), QDate(2024, 6, 3));
    }

    void drag_over_empty_time_opens_the_dialog_with_the_span() {
        WeekFixture f;
        // Friday, from 10:00 down to 11:30.
        f.drag(4, 600, 4, 690);
        EntryDialog* dialog = f.dialog<EntryDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>(u"date"_s)->text(), u"2024-06-07"_s);
        QCOMPARE(dialog->findChild<QLineEdit*>(u"start"_s)->text(), u"10:00"_s);
        QCOMPARE(dialog->findChild<QLineEdit*>(u"end"_s)->text(), u"11:30"_s);
        // The client of the last entry; the description is the user's to type.
        QCOMPARE(dialog->findChild<QComboBox*>(u"customer"_s)->currentText(), u"Acme"_s);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(u"description"_s), u"vrijdag"_s);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"save"_s), Qt::LeftButton);
        const std::optional<EntryRow> made = f.stored(u"vrijdag"_s);
        QVERIFY(made);
        QCOMPARE(made->work_date(), u"2024-06-07"_s);
        QCOMPARE(made->start_time(), u"10:00"_s);
        QCOMPARE(made->end_time(), u"11:30"_s);
        QCOMPARE(f.canvas()->days()[4].drawn.size(), std::size_t(1));

        // Dragged again and cancelled: nothing more.
        const int count = static_cast<int>(f.db().entries().size());
        f.drag(5, 600, 5, 660);
        QPointer<EntryDialog> second = f.dialog<EntryDialog>();
        QVERIFY(second);
        QTest::mouseClick(second->findChild<QPushButton*>(u"cancel"_s), Qt::LeftButton);
        QTRY_VERIFY(dialog_gone(second));
        QCOMPARE(static_cast<int>(f.db().entries().size()), count);
    }

    void move_resize_escape_and_undo() {
        WeekFixture f;
        // Monday's block, taken in its middle, to Tuesday one hour later.
        f.drag(0, 570, 1, 630);
        std::optional<EntryRow> moved = f.stored(u"maandag"_s);
        QCOMPARE(moved->work_date(), u"2024-06-04"_s);
        QCOMPARE(moved->start_time(), u"10:00"_s);
        QCOMPARE(moved->end_time(), u"11:00"_s);
        // Its bottom edge half an hour down.
        f.drag(1, 655, 1, 685);
        moved = f.stored(u"maandag"_s);
        QCOMPARE(moved->start_time(), u"10:00"_s);
        QCOMPARE(moved->end_time(), u"11:30"_s);

        // Escape during a drag: the block goes back, nothing is written.
        f.drag(1, 640, 3, 760, false);
        QVERIFY(f.canvas()->drag_preview());
        QTest::keyClick(f.canvas(), Qt::Key_Escape);
        QVERIFY(!f.canvas()->drag_preview());
        QTest::mouseRelease(f.canvas(), Qt::LeftButton, Qt::NoModifier, f.canvas()->point_at(3, 760));
        QCOMPARE(f.stored(u"maandag"_s)->work_date(), u"2024-06-04"_s);
        QCOMPARE(f.stored(u"maandag"_s)->end_time(), u"11:30"_s);

        // Ctrl+Z takes back the resize, then the move.
        f.canvas()->setFocus();
        QTest::keyClick(f.canvas(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.stored(u"maandag"_s)->end_time(), u"11:00"_s);
        QTest::keyClick(f.canvas(), Qt::Key_Z, Qt::ControlModifier);
        moved = f.stored(u"maandag"_s);
        QCOMPARE(moved->work_date(), u"2024-06-03"_s);
        QCOMPARE(moved->start_time(), u"09:00"_s);
        QCOMPARE(moved->end_time(), u"10:00"_s);
        // Nothing left to take back: the store stays as it is.
        QTest::keyClick(f.canvas(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.stored(u"maandag"_s)->start_time(), u"09:00"_s);
    }

    void an_entry_on_a_draft_asks_first() {
        WeekFixture f;
        f.app->model().mark_entries_billed({f.stored(u"dinsdag"_s)->id}, 8149);
        f.prompter.answers = {false};
        f.drag(1, 840, 1, 900);
        QCOMPARE(f.prompter.texts().last(), u"Deze registratie staat al op concept #8149 bij Billit. Toch wijzigen?"_s);
        QCOMPARE(f.stored(u"dinsdag"_s)->start_time(), u"13:00"_s);
        f.prompter.answers = {true};
        f.drag(1, 840, 1, 900);
        QCOMPARE(f.stored(u"dinsdag"_s)->start_time(), u"14:00"_s);
    }

    void keyboard_walks_the_blocks() {
        WeekFixture f;
        WeekCanvas* canvas = f.canvas();
        canvas->setFocus(Qt::TabFocusReason);
        QTest::keyClick(canvas, Qt::Key_Right); // the first block of the week
        QCOMPARE(canvas->selected()->description(), u"maandag"_s);
        QTest::keyClick(canvas, Qt::Key_Right);
        QCOMPARE(canvas->selected()->description(), u"dinsdag"_s);
        QTest::keyClick(canvas, Qt::Key_Right);
        QCOMPARE(canvas->selected()->description(), u"woensdag"_s);
        QTest::keyClick(canvas, Qt::Key_Left);
        QCOMPARE(canvas->selected()->description(), u"dinsdag"_s);

        // Enter opens it.
        QTest::keyClick(canvas, Qt::Key_Return);
        QPointer<EntryDialog> dialog = f.dialog<EntryDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>(u"description"_s)->text(), u"dinsdag"_s);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"cancel"_s), Qt::LeftButton);
        QTRY_VERIFY(dialog_gone(dialog));

        // Ctrl+N: a new entry on the selected day.
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_N, Qt::ControlModifier);
        dialog = f.dialog<EntryDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>(u"date"_s)->text(), u"2024-06-04"_s);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"cancel"_s), Qt::LeftButton);
        QTRY_VERIFY(dialog_gone(dialog));

        // Delete asks, then deletes.
        canvas->setFocus();
        f.prompter.answers = {true};
        QTest::keyClick(canvas, Qt::Key_Delete);
        QCOMPARE(f.prompter.texts().last(), u"Wil je deze registratie verwijderen?"_s);
        QVERIFY(!f.stored(u"dinsdag"_s));
        QCOMPARE(f.canvas()->days()[1].drawn.size(), std::size_t(0));
    }

    void running_timer_grows_in_todays_column() {
        WeekFixture f;
        const QDateTime now = f.clock.now(); // Wednesday 10:15
        f.clock.set(QDateTime(now.date(), QTime(9, 0)));
        f.app->model().start_timer(f.app->model().categories().front().id, std::nullopt, u"lopend"_s);
        f.clock.set(now);
        f.view()->refresh_week();
        const std::optional<WeekTimer>& timer = f.canvas()->timer();
        QVERIFY(timer);
        QCOMPARE(timer->date, QDate(2024, 6, 5));
        QCOMPARE(timer->start, 9 * 60);
        QCOMPARE(timer->now, 10 * 60 + 15);
        // A week further on it is not there.
        QTest::mouseClick(f.app->findChild<QPushButton*>(u"week_on"_s), Qt::LeftButton);
        QVERIFY(!f.canvas()->timer());
    }

    void summer_time_day_is_drawn_by_its_clock_times() {
        // 31 March 2024: the clocks go from 02:00 to 03:00 in Belgium. 01:30–03:30 is drawn as two hours.
        AppFixture f(
            [](Database& db) {
                db.add_entry(EntryValues{std::nullopt, db.projects().front().id, u"2024-03-31"_s, u"01:30"_s,
                                         u"03:30"_s, u"nacht"_s, 1});
            },
            QDateTime(QDate(2024, 3, 29), QTime(12, 0)));
        f.app->resize(1180, 760);
        f.app->show();
        f.app->show_view(u"week"_s);
        QApplication::processEvents();
        WeekCanvas* canvas = f.app->week_view()->canvas();
        QCOMPARE(canvas->shown().first_minute, 60); // widened to show 01:30
        const QRectF block = canvas->block_rect(6, 0);
        const DayScale scale = canvas->scale();
        QCOMPARE(block.top(), scale.y_of(90) + 1.0);
        QCOMPARE(block.height(), 2 * scale.hour_height - 2.0);
    }
};

QTEST_MAIN(TestWeekView)
#include "test_week_view.moc"

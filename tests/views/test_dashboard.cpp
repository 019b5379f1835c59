// The dashboard: the timer with its stored state, the week's figures and the recent entries.
#include "core/times.h"
#include "support/app_fixture.h"
#include "views/dashboard_view.h"
#include "views/entry_dialog.h"
#include "views/entry_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Gives a moment in June 2024 in local time, so it depends on the zone set in initTestCase. The
// 5th is a Wednesday, which puts days 3 to 9 in one Monday-to-Sunday week.
QDateTime at(int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(2024, 6, day), QTime(hour, minute, second));
}

// Nothing is checked here, so a test can hand the store a reversed range or an unreadable time
// such as "9.00". The project numbers must be categories that the fixture's database already has.
EntryValues values(const QString& date, const QString& start, const QString& end, qint64 project = 1, int billable = 1,
                   const QString& description = QStringLiteral("werk")) {
    return EntryValues{std::nullopt, project, date, start, end, description, billable};
}

// Sets the client without key events and clicks in code, so the window need not be shown. The same
// button also stops, so a call while a timer runs would end that run.
void start_timer(AppFixture& fixture, const QString& client) {
    DashboardView* view = fixture.app->dashboard_view();
    view->timer_customer()->setEditText(client);
    view->timer_button()->click();
}

// Types into a field as a user does: click into it, select what is there, type.
void type_into(QWidget* field, const QString& text) {
    // The click gives the field the focus and Ctrl+A selects the old text, so the first typed
    // character replaces it. An empty text would type nothing and leave the old one standing;
    // emptying a field takes a Backspace as well.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// Lists which of the four settings of a running timer are present: four after a start, none after
// a stop. A setting that holds an empty text still counts, because only its presence is tested.
QStringList timer_keys(Database& db) {
    QStringList present;
    for (const char* key : {"timer_started", "timer_project", "timer_customer", "timer_description"})
        if (db.get_setting(key))
            present << key;
    return present;
}

} // namespace

// Each test builds its own AppFixture, whose clock stands still until the test sets it. The app's
// tick does run on real time, so a test either calls timer_tick() itself or waits for a real tick
// with QTRY_COMPARE_WITH_TIMEOUT.
class TestDashboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // A zone with daylight saving time; the other tests' June dates are far from its changes.
        qputenv("TZ", "Europe/Brussels");
        // Makes the C library read TZ again. Qt Test runs initTestCase before the data functions,
        // so their local times are already built in this zone.
        tzset();
    }

    // Qt Test pairs this with the test of the same name without _data, and QFETCH finds the
    // columns by these names, so a renamed column must be renamed there too.
    void timer_runs_from_clock_minute_to_clock_minute_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("stop");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("duration");
        // Seconds are dropped from both ends before the subtraction: 10:15:42 and 11:02:10 become
        // 10:15 and 11:02, which is 47 minutes although only 46 minutes and 28 seconds went by.
        QTest::newRow("47 minutes") << at(5, 10, 15, 42) << at(5, 11, 2, 10) << u"2024-06-05"_s << u"10:15"_s
                                    << u"11:02"_s << u"0u 47m"_s;
        // Both moments fall to 10:15, which would give an empty entry, so the end is put one
        // minute after the start.
        QTest::newRow("within the start's minute")
            << at(5, 10, 15, 42) << at(5, 10, 15, 50) << u"2024-06-05"_s << u"10:15"_s << u"10:16"_s << u"0u 01m"_s;
        // A stop at 09:00 lies before the start at 10:15. The entry keeps its start and gets the
        // same one-minute minimum, not a negative duration.
        QTest::newRow("clock set back") << at(5, 10, 15, 42) << at(5, 9, 0, 0) << u"2024-06-05"_s << u"10:15"_s
                                        << u"10:16"_s << u"0u 01m"_s;
    }
    // While the timer runs, today's and the week's cards say how much it adds so far; their figures count it
    // only once it is stopped. A run begun yesterday (a Tuesday, this week) adds only today's part to today.
    void cards_show_the_running_time_so_far_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("week");
        // The cards count whole elapsed minutes, unlike the saved entry: 10:15:42 to 11:39:05 is
        // 1:23:23, shown as 1u 23m, where the clock minutes 10:15 and 11:39 would give 1u 24m.
        QTest::newRow("today") << at(5, 10, 15, 42) << at(5, 11, 39, 5) << u"nl"_s << u"+ 1u 23m lopend"_s
                               << u"+ 1u 23m lopend"_s;
        // From 23:30 to 01:09:05 is 1:39:05, all of it in this week. Today's card counts from
        // midnight and leaves out the 30 minutes before it.
        QTest::newRow("since yesterday") << at(4, 23, 30) << at(5, 1, 9, 5) << u"nl"_s << u"+ 1u 09m lopend"_s
                                         << u"+ 1u 39m lopend"_s;
        QTest::newRow("english") << at(5, 10, 15, 42) << at(5, 11, 39, 5) << u"en"_s << u"+ 1u 23m running"_s
                                 << u"+ 1u 23m running"_s;
    }
    void cards_show_the_running_time_so_far() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        QFETCH(QString, language);
        QFETCH(QString, today);
        QFETCH(QString, week);
        AppFixture fixture([&](Database& db) { db.set_setting("app_language", language); }, start);
        DashboardView* view = fixture.app->dashboard_view();
        // isHidden() looks at the widget's own state and not at its window's, so the check works
        // although this test never shows the window.
        QVERIFY(view->running_part("today")->isHidden());
        // Read before the start, to prove further on that a running timer leaves the figure itself
        // alone.
        const QString figure = view->stat("today")->text();
        start_timer(fixture, "Acme");
        fixture.clock.set(now);
        // Moving the fixture's clock draws nothing by itself; the tick compares the new time with
        // the stored start and fills in the running parts.
        view->timer_tick();
        QVERIFY(!view->running_part("today")->isHidden());
        QCOMPARE(view->running_part("today")->text(), today);
        QCOMPARE(view->running_part("week")->text(), week);
        QCOMPARE(view->stat("today")->text(), figure);
        view->timer_button()->click();
        QVERIFY(view->running_part("today")->isHidden());
        QVERIFY(view->running_part("week")->isHidden());
    }

    // A forgotten start is put right while the timer runs: the clock, the window title and the stored start
    // follow at once. A time still to come today is yesterday's; a time that does not read changes nothing.
    void the_start_of_a_running_timer_can_be_corrected_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("clock");
        // "9u" reads as 09:00 with zero seconds. With the clock at 10:15:42 that makes 01:15:42
        // elapsed.
        QTest::newRow("earlier today") << u"9u"_s << u"2024-06-05T09:00:00"_s << u"01:15:42"_s;
        // 23:30 has not come yet at 10:15:42, so the date goes back one day: 30 minutes up to
        // midnight plus 10:15:42 gives 10:45:42.
        QTest::newRow("later than now: yesterday") << u"23:30"_s << u"2024-06-04T23:30:00"_s << u"10:45:42"_s;
        // The empty stored value sends the test into its refusal branch, which returns before the
        // clock column is compared.
        QTest::newRow("not a time") << u"25:00"_s << QString() << u"00:00:00"_s;
    }
    void the_start_of_a_running_timer_can_be_corrected() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, clock);
        AppFixture fixture;
        fixture.app->show();
        DashboardView* view = fixture.app->dashboard_view();
        QVERIFY(view->adjust_start_button()->isHidden());
        start_timer(fixture, "Acme");
        // Taken while the timer already runs, so the later difference comes from the corrected
        // start and not from starting the timer.
        const QString title = fixture.app->windowTitle();
        QVERIFY(!view->adjust_start_button()->isHidden());
        QTest::mouseClick(view->adjust_start_button(), Qt::LeftButton);
        auto* field = fixture.find<QLineEdit>(u"start_time"_s);
        QVERIFY(field);
        // The field opens with the hour and minute of the current start; its seconds stay out of
        // sight.
        QCOMPARE(field->text(), u"10:15"_s);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        // A refused time leaves the start field's window open with the error in it, and the stored
        // start keeps even its seconds. The test then has to close that window itself.
        if (stored.isEmpty()) {
            QCOMPARE(fixture.find<QLabel>(u"start_error"_s)->text(),
                     u"Controleer datum en tijd (bijv. 6u, 16u of 09:30)."_s);
            QCOMPARE(fixture.db().get_setting(u"timer_started"_s), u"2024-06-05T10:15:42"_s);
            field->window()->close();
            return;
        }
        QCOMPARE(fixture.db().get_setting(u"timer_started"_s), stored);
        QCOMPARE(view->timer_label()->text(), clock);
        QVERIFY(fixture.app->windowTitle() != title);
        // Stopped (a run under the hours that ask for its end), the entry starts at the corrected time.
        if (stored.startsWith(u"2024-06-05"_s)) {
            view->timer_button()->click();
            QCOMPARE(fixture.db().entries().size(), std::size_t(1));
            // Cuts the clock minute out of the stored text: "2024-06-05T09:00:00" from position
            // 11, five characters long, is "09:00".
            QCOMPARE(fixture.db().entries().front().start_time(), stored.mid(11, 5));
        }
    }

    void timer_runs_from_clock_minute_to_clock_minute() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, stop);
        QFETCH(QString, date);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, duration);
        AppFixture fixture({}, start);
        DashboardView* view = fixture.app->dashboard_view();
        // The blanks around the text are there to show that the start trims the description before
        // storing it.
        view->timer_desc()->setText("  Montage  ");
        view->timer_project()->setCurrentText("Klantwerk");
        // The description and category are filled in first, because the start stores what the
        // fields show at that moment and disables the client and category boxes.
        start_timer(fixture, "Acme");
        QCOMPARE(timer_keys(fixture.db()).size(), 4);
        QCOMPARE(fixture.db().get_setting("timer_description"), std::optional<QString>("Montage"));

        fixture.clock.set(stop);
        view->timer_button()->click();
        // Stopping must remove all four settings. One left behind, above all the start, would be
        // found by the next window that opens on this store.
        QCOMPARE(timer_keys(fixture.db()), QStringList());
        const auto entries = fixture.db().entries();
        QCOMPARE(entries.size(), std::size_t(1));
        const EntryRow& entry = entries.front();
        QCOMPARE(entry.work_date(), date);
        QCOMPARE(entry.start_time(), from);
        QCOMPARE(entry.end_time(), to);
        QCOMPARE(entry.customer_name(), QStringLiteral("Acme"));
        QCOMPARE(entry.project_name(), QStringLiteral("Klantwerk"));
        QCOMPARE(entry.description(), QStringLiteral("Montage"));
        QCOMPARE(entry.billable, 1);
        // The recent list has to show the new entry without a call to refresh_all() from the test,
        // so the stop itself must refresh it.
        QCOMPARE(view->recent_tree()->model()->index(0, EntryTableModel::Duration).data().toString(), duration);
        QCOMPARE(view->timer_note()->text(), QStringLiteral("Timer opgeslagen."));
        QCOMPARE(view->timer_button()->text(), QStringLiteral("▶  Start timer"));
        QVERIFY(view->timer_customer()->isEnabled());
    }

    void start_shows_the_running_look_and_warns_first() {
        AppFixture fixture;
        DashboardView* view = fixture.app->dashboard_view();
        // With no client typed the start is refused with a warning. The categories are filled at
        // this point, so the client is the first thing found missing.
        view->timer_button()->click();
        QCOMPARE(fixture.prompter.texts(), QStringList({"Vul eerst een klant in."}));
        QCOMPARE(fixture.prompter.shown.back().kind, Prompter::Box::Warning);
        QCOMPARE(fixture.prompter.shown.back().title, QStringLiteral("Tavimosto"));
        // The client is still empty as well, yet the message is now about the category, so the
        // category is checked before the client.
        view->timer_project()->clear();
        view->timer_button()->click();
        QCOMPARE(fixture.prompter.texts().back(), QStringLiteral("Maak eerst een categorie aan."));
        QCOMPARE(timer_keys(fixture.db()), QStringList());

        // Fills the category box again from the store; without it the next start would be refused
        // too.
        fixture.app->refresh_all();
        // Only blanks count as no description, so the start stores the default text instead.
        view->timer_desc()->setText("   ");
        start_timer(fixture, "Acme ");
        QCOMPARE(view->timer_button()->text(), QStringLiteral("■  Stop timer"));
        QVERIFY(!view->timer_customer()->isEnabled());
        QVERIFY(!view->timer_project()->isEnabled());
        // Three spaces before the dot: one is the blank typed after "Acme", two belong to the
        // separator. The stored name lacks that blank, which the refresh below brings to light.
        QCOMPARE(view->timer_note()->text(), QStringLiteral("Acme   •  Administratie"));
        QCOMPARE(fixture.db().get_setting("timer_description"), std::optional<QString>("Timerregistratie"));
        QCOMPARE(fixture.db().get_setting("timer_started"), std::optional<QString>("2024-06-05T10:15:42"));
        // While the timer runs a refresh shows the client as stored (without the blank), not the typed text.
        fixture.app->refresh_all();
        QCOMPARE(view->timer_customer()->currentText(), QStringLiteral("Acme"));
    }

    void tick_shows_elapsed_time_from_the_stored_start() {
        // Only the start is stored, without client, category or description, and the tick still
        // shows the time.
        AppFixture fixture([](Database& db) { db.set_setting("timer_started", QStringLiteral("2024-06-01T08:00:00")); },
                           at(2, 10, 3, 10));
        DashboardView* view = fixture.app->dashboard_view();
        view->timer_tick();
        // From 1 June 08:00:00 to 2 June 10:03:10 is one day and 2:03:10. Hours run on past 24
        // instead of turning into days.
        QCOMPARE(view->timer_label()->text(), QStringLiteral("26:03:10"));
        fixture.clock.set(QDateTime(QDate(2024, 6, 5), QTime(12, 0, 0)));
        view->timer_tick();
        // Four days and four hours make 100 hours, so the hours part may grow to three digits.
        QCOMPARE(view->timer_label()->text(), QStringLiteral("100:00:00"));
        fixture.clock.set(at(1, 7, 0, 0));
        view->timer_tick();
        // A clock that stands before the stored start shows zero, never a negative time.
        QCOMPARE(view->timer_label()->text(), QStringLiteral("00:00:00"));
        QCOMPARE(elapsed_text(59), QStringLiteral("00:00:59"));
    }

    void running_timer_survives_a_restart() {
        AppFixture fixture({}, at(5, 9, 0, 0));
        DashboardView* view = fixture.app->dashboard_view();
        view->timer_desc()->setText("Overleg");
        view->timer_project()->setCurrentText("Overleg & voorbereiding");
        start_timer(fixture, "Acme");
        // The new HoursApp is built before the assignment destroys the old one, so the old window
        // is closed first. The old view pointer dies with its app and must be fetched again.
        fixture.app->close();
        fixture.app = std::make_unique<HoursApp>(db_path(), fixture.clock, fixture.prompter);
        view = fixture.app->dashboard_view();

        // The window opens on the running timer: the button reads Stop before the first tick.
        QCOMPARE(view->timer_button()->text(), QStringLiteral("■  Stop timer"));
        fixture.clock.set(at(5, 9, 30, 0));
        // No timer_tick() call here: the wait proves that the reopened app has started its own
        // tick. The label must read 00:30:00, from 09:00 to the clock's 09:30.
        QTRY_COMPARE_WITH_TIMEOUT(view->timer_label()->text(), QStringLiteral("00:30:00"), 3000);
        QCOMPARE(view->timer_button()->text(), QStringLiteral("■  Stop timer"));
        QVERIFY(!view->timer_customer()->isEnabled());
        QVERIFY(!view->timer_project()->isEnabled());
        // The fields show the running timer's work, also after a refresh cycle.
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass checks what the new window loaded by itself, the second what a
            // refresh made of it.
            QCOMPARE(view->timer_customer()->currentText(), QStringLiteral("Acme"));
            QCOMPARE(view->timer_project()->currentText(), QStringLiteral("Overleg & voorbereiding"));
            QCOMPARE(view->timer_desc()->text(), QStringLiteral("Overleg"));
            fixture.app->refresh_all();
        }
        QCOMPARE(view->timer_note()->text(), QStringLiteral("Acme  •  Overleg & voorbereiding"));
        view->timer_button()->click();
        const EntryRow entry = fixture.db().entries().front();
        QCOMPARE(entry.customer_name(), QStringLiteral("Acme"));
        QCOMPARE(entry.project_name(), QStringLiteral("Overleg & voorbereiding"));
        QCOMPARE(entry.description(), QStringLiteral("Overleg"));
        QCOMPARE(entry.start_time() + "-" + entry.end_time(), QStringLiteral("09:00-09:30"));
    }

    void timer_across_midnight_gives_one_entry_per_day() {
        AppFixture fixture({}, at(5, 23, 50, 10));
        fixture.app->show();
        // The mouse events below go to real positions in the window and its table, so the window
        // must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(fixture.app.get()));
        DashboardView* view = fixture.app->dashboard_view();
        type_into(view->timer_customer()->lineEdit(), "Acme");
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        fixture.clock.set(at(6, 0, 20, 5));
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        QCOMPARE(view->timer_note()->text(), QStringLiteral("Timer opgeslagen als 2 registraties, één per dag."));
        QStringList stored;
        for (const EntryRow& entry : fixture.db().entries())
            stored << entry.work_date() + " " + time_range_text(entry.start_time(), entry.end_time());
        // The newest comes first. The run is cut at midnight: the first day ends at 23:59 and the
        // next begins at 00:00, so each entry stays within its own day.
        QCOMPARE(stored, QStringList({"2024-06-06 00:00–00:20", "2024-06-05 23:50–23:59"}));
        QCOMPARE(view->stat("today")->text(), QStringLiteral("0u 20m"));
        // The cut costs one minute: 9 minutes up to 23:59 plus 20 after midnight make 29, though
        // the clock went from 23:50 to 00:20. Today is now 6 June and holds only the 20.
        QCOMPARE(view->stat("week")->text(), QStringLiteral("0u 29m"));
        QCOMPARE(timer_keys(fixture.db()), QStringList());

        // Every entry it made opens in the entry dialog and saves unchanged.
        EntryTable* recent = view->recent_tree();
        for (int row = 0; row < 2; ++row) {
            // visualRect() gives positions within the viewport, so the clicks must go to the
            // viewport and not to the table itself.
            const QPoint cell = recent->visualRect(recent->model()->index(row, 0)).center();
            // A double-click is a press, a release, then the double-click press and its release.
            QTest::mouseClick(recent->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(recent->viewport(), Qt::LeftButton, {}, cell);
            auto* dialog = fixture.dialog<EntryDialog>();
            QVERIFY(dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>("save"), Qt::LeftButton);
            QCOMPARE(dialog->error_text(), QString());
            // Waits until the dialog has gone; otherwise the next round could find this one again
            // instead of the one it opened.
            QTRY_VERIFY(!fixture.dialog<EntryDialog>());
        }
    }

    void description_changed_while_running_is_saved() {
        AppFixture fixture;
        DashboardView* view = fixture.app->dashboard_view();
        type_into(view->timer_customer()->lineEdit(), "Acme");
        type_into(view->timer_desc(), "Montage");
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        QCOMPARE(fixture.db().get_setting("timer_description"), std::optional<QString>("Montage"));

        // Stored with the next tick, before any Stop: a restart keeps it.
        type_into(view->timer_desc(), "Montage en test");
        // The start stored "Montage"; the tick notices that the field has changed and stores the
        // new text.
        view->timer_tick();
        QCOMPARE(fixture.db().get_setting("timer_description"), std::optional<QString>("Montage en test"));

        // Typed and stopped at once: the entry gets what the field shows.
        type_into(view->timer_desc(), "Oplevering");
        // No tick is called between typing and stopping, so the stop must read the field itself
        // and not rely on the stored description.
        fixture.clock.set(at(5, 11, 0, 0));
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        QCOMPARE(fixture.db().entries().front().description(), QStringLiteral("Oplevering"));

        // An emptied field shows the default as its placeholder, and the entry gets it.
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        // A new run has just begun with the client still in the box. One character and a Backspace
        // leave the field truly empty.
        type_into(view->timer_desc(), "x");
        QTest::keyClick(view->timer_desc(), Qt::Key_Backspace);
        QCOMPARE(view->timer_desc()->placeholderText(), QStringLiteral("Timerregistratie"));
        fixture.clock.set(at(5, 11, 30, 0));
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        QCOMPARE(fixture.db().entries().front().description(), QStringLiteral("Timerregistratie"));
    }

    void description_typed_while_the_store_fails_is_kept() {
        AppFixture fixture;
        DashboardView* view = fixture.app->dashboard_view();
        type_into(view->timer_customer()->lineEdit(), "Acme");
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        type_into(view->timer_desc(), "Montage");
        // A second connection to the same database takes the settings table away under the running
        // app, so its next read or write of a setting fails.
        sql::Connection other(db_path());
        other.exec("ALTER TABLE settings RENAME TO settings_away");
        fixture.app->timer_tick(); // fails: one error box
        QCOMPARE(fixture.prompter.shown.size(), std::size_t(1));
        other.exec("ALTER TABLE settings_away RENAME TO settings");
        fixture.clock.set(at(5, 11, 0, 0));
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        // The typed text could not be stored at the failed tick. It must stay in the field, so
        // that the stop can save it once the table is back.
        QCOMPARE(fixture.db().entries().front().description(), QStringLiteral("Montage"));
    }

    void typed_client_is_never_completed() {
        AppFixture fixture([](Database& db) { db.add_customer("Acme BV"); });
        // Completion acts on the field with the keyboard focus, as in the real window.
        fixture.app->show();
        QVERIFY(QTest::qWaitForWindowActive(fixture.app.get()));
        DashboardView* view = fixture.app->dashboard_view();
        type_into(view->timer_customer()->lineEdit(), "acme");
        // Tab leaves the field, the moment at which a completer could swap "acme" for the known
        // "Acme BV".
        QTest::keyClick(view->timer_customer()->lineEdit(), Qt::Key_Tab);
        QCOMPARE(view->timer_customer()->currentText(), QStringLiteral("acme"));
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        QCOMPARE(view->timer_note()->text(), QStringLiteral("acme  •  Administratie"));
        QStringList names;
        for (const ClientRow& client : fixture.db().customers())
            names << client.name;
        // The timer has only been started, not stopped, so the start already adds the new client,
        // spelled as typed.
        QCOMPARE(names, QStringList({"acme", "Acme BV"}));

        // The entry dialog takes the name as typed too.
        QTest::mouseClick(fixture.app->add_hours_button(), Qt::LeftButton);
        auto* dialog = fixture.dialog<EntryDialog>();
        QVERIFY(dialog);
        auto* customer = dialog->findChild<QComboBox*>("customer");
        type_into(customer->lineEdit(), "ACME B");
        QTest::keyClick(customer->lineEdit(), Qt::Key_Tab);
        QCOMPARE(customer->currentText(), QStringLiteral("ACME B"));
        type_into(dialog->findChild<QLineEdit*>("description"), "Werk");
        // So close to "Acme BV" that the dialog asks; answered with a new client, the name stays as typed.
        fixture.prompter.choices = {1};
        QTest::mouseClick(dialog->findChild<QPushButton*>("save"), Qt::LeftButton);
        QCOMPARE(fixture.prompter.texts().last(), QStringLiteral("Bedoel je Acme BV?"));
        // The timer is still running and has saved nothing, so the first entry is the one from the
        // dialog.
        QCOMPARE(fixture.db().entries().front().customer_name(), QStringLiteral("ACME B"));
    }

    void elapsed_time_follows_the_clock_across_daylight_saving_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        // The clock jumps from 02:00 to 03:00 that night, so only one real hour passes between
        // 01:30 and 03:30.
        QTest::newRow("spring") << QDateTime(QDate(2025, 3, 30), QTime(1, 30))
                                << QDateTime(QDate(2025, 3, 30), QTime(3, 30));
        // The hour from 02:00 to 03:00 comes twice that night, so three real hours pass between
        // the same clock times.
        QTest::newRow("autumn") << QDateTime(QDate(2025, 10, 26), QTime(1, 30))
                                << QDateTime(QDate(2025, 10, 26), QTime(3, 30));
    }
    void elapsed_time_follows_the_clock_across_daylight_saving() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        AppFixture fixture({}, start);
        DashboardView* view = fixture.app->dashboard_view();
        type_into(view->timer_customer()->lineEdit(), "Acme");
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        fixture.clock.set(now);
        view->timer_tick();
        // Both rows expect two hours, the difference on the clock. Counting real seconds would
        // give one hour in spring and three in autumn, and the label would disagree with the
        // entry, which is saved by clock times.
        QCOMPARE(view->timer_label()->text(), QStringLiteral("02:00:00"));
        QTest::mouseClick(view->timer_button(), Qt::LeftButton);
        QCOMPARE(view->recent_tree()->model()->index(0, EntryTableModel::Duration).data().toString(),
                 QStringLiteral("2u 00m"));
    }

    void failing_store_never_stops_the_clock() {
        AppFixture fixture(
            [](Database& db) { db.set_setting("timer_started", QStringLiteral("2024-06-05T10:00:00")); });
        HoursApp& app = *fixture.app;
        QLabel* clock = app.dashboard_view()->timer_label();
        // The stored start of 10:00:00 against the fixture's 10:15:42 gives 15:42, shown by a real
        // tick.
        QTRY_COMPARE_WITH_TIMEOUT(clock->text(), QStringLiteral("00:15:42"), 3000);
        sql::Connection other(db_path());
        other.exec("ALTER TABLE settings RENAME TO settings_away");
        // Three ticks of the real clock fail.
        QTest::qWait(3300);
        // A failed tick must still arm the next one, or the clock would stand still for good. The
        // repeated failures share one error box, so the user does not get one every second.
        QVERIFY(app.tick_armed());
        QCOMPARE(fixture.prompter.shown.size(), std::size_t(1));
        QCOMPARE(fixture.prompter.shown.front().kind, Prompter::Box::Error);
        QVERIFY(fixture.prompter.shown.front().text.startsWith("De gegevens konden niet worden gelezen of bewaard."));

        // The clock goes on once the store answers again; a later failure is told again.
        other.exec("ALTER TABLE settings_away RENAME TO settings");
        fixture.clock.set(at(5, 10, 20, 0));
        // This successful tick also ends the silence: the next failure counts as new and brings
        // the second box.
        QTRY_COMPARE_WITH_TIMEOUT(clock->text(), QStringLiteral("00:20:00"), 3000);
        other.exec("ALTER TABLE settings RENAME TO settings_away");
        app.timer_tick();
        QCOMPARE(fixture.prompter.shown.size(), std::size_t(2));
        other.exec("ALTER TABLE settings_away RENAME TO settings");
    }

    void timer_choices_keep_only_real_clients() {
        AppFixture fixture([](Database& db) { db.add_customer("Acme"); });
        DashboardView* view = fixture.app->dashboard_view();
        view->timer_customer()->setEditText("Acme");
        view->timer_project()->setCurrentText("Klantwerk");
        fixture.app->refresh_all();
        // The client is in the store, so a refresh keeps it, and the chosen category as well.
        QCOMPARE(view->timer_customer()->currentText(), QStringLiteral("Acme"));
        QCOMPARE(view->timer_project()->currentText(), QStringLiteral("Klantwerk"));
        view->timer_customer()->setEditText("Nieuwe klant");
        fixture.app->refresh_all();
        // Without a running timer, a typed name that is not among the stored clients is dropped by
        // the refresh. During a run the stored client is shown instead.
        QCOMPARE(view->timer_customer()->currentText(), QString());
    }

    void week_figures_from_monday_to_sunday() {
        // Wednesday 1 January 2025: the week runs from Monday 30 December 2024.
        AppFixture fixture(
            [](Database& db) {
                db.add_entry(values("2024-12-29", "09:00", "17:00"));       // Sunday before: outside
                db.add_entry(values("2024-12-30", "09:00", "10:00", 1, 1)); // Monday: 60, billable
                db.add_entry(values("2025-01-01", "09:00", "09:30", 2, 0)); // today: 30, not billable
                // Going back from 13:00 to 12:00 counts as 0 and not as -60, which would have
                // eaten into the other figures.
                db.add_entry(values("2025-01-01", "13:00", "12:00", 2, 1)); // today, end before start: 0
                db.add_entry(values("2025-01-05", "10:00", "10:45", 3, 1)); // Sunday: 45
                db.add_entry(values("2025-01-06", "10:00", "18:00", 3, 1)); // next Monday: outside
                db.add_entry(values("2025-01-01", "9.00", "10:00", 1, 1));  // an unreadable time counts 0
            },
            QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
        DashboardView* view = fixture.app->dashboard_view();
        QCOMPARE(view->stat("today")->text(), QStringLiteral("0u 30m"));
        // Monday 60, today 30 and Sunday 45 make 135 minutes. The days just outside, 29 December
        // and 6 January, would add hours if either border were off by one.
        QCOMPARE(view->stat("week")->text(), QStringLiteral("2u 15m"));
        // 60 from Monday plus 45 from Sunday is 105 minutes; today's 30 are not billable, and the
        // two entries with unusable times add nothing.
        QCOMPARE(view->stat("billable")->text(), QStringLiteral("1u 45m"));
        QCOMPARE(view->stat("projects")->text(), QStringLiteral("3"));

        // Calculates directly on an empty list, without a view or a store: no entries must give no
        // categories.
        const WeekFigures empty = week_figures({}, QDate(2025, 1, 1));
        QCOMPARE(empty.category_count, 0);
        // Nothing sent by subcontractors: no line under the figures.
        for (const char* key : {"today", "week", "billable"})
            QVERIFY(view->sent_part(key)->isHidden());
    }

    // The cards keep their figures and add, muted, the part that subcontractors sent.
    void sent_hours_are_named_under_the_figures() {
        AppFixture fixture([](Database& db) {
            db.add_entry(values("2024-06-05", "09:00", "09:02", 1, 1)); // own, today: 2 min
            // QVERIFY returns from the function it stands in, here only this lambda. A failed
            // import marks the test as failed, but the rest of the setup still runs.
            const auto sent = [&db](const char* id, const char* date, const char* end, int billable) {
                IncomingEntry entry;
                entry.device_entry_id = QString::fromLatin1(id);
                entry.employee_name = u"Jan"_s;
                entry.work_date = QString::fromLatin1(date);
                entry.start_time = u"08:00"_s;
                entry.end_time = QString::fromLatin1(end);
                entry.customer_name = u"Acme"_s;
                entry.task_description = u"kabels"_s;
                entry.billable = billable;
                QVERIFY(db.import_mobile_entry(entry));
            };
            sent("a", "2024-06-05", "11:30", 1); // today: 3u 30m
            sent("b", "2024-06-03", "09:00", 0); // Monday, not billable: 1u 00m
        });
        // The texts below are Dutch, so the language is set explicitly, and the refresh then
        // writes the labels again.
        set_app_language("nl");
        fixture.app->refresh_all();
        DashboardView* view = fixture.app->dashboard_view();
        // The 2 own minutes plus 210 sent make 212, or 3u 32m. The line below names only the 210,
        // which the figure already includes.
        QCOMPARE(view->stat("today")->text(), u"3u 32m"_s);
        QCOMPARE(view->sent_part("today")->text(), u"waarvan 3u 30m van onderaannemers"_s);
        // Monday's sent hour joins in: 212 plus 60 is 272 minutes, of which 270 were sent. Not
        // being billable, it stays out of the billable card, which remains at 212 and 210.
        QCOMPARE(view->stat("week")->text(), u"4u 32m"_s);
        QCOMPARE(view->sent_part("week")->text(), u"waarvan 4u 30m van onderaannemers"_s);
        QCOMPARE(view->stat("billable")->text(), u"3u 32m"_s);
        QCOMPARE(view->sent_part("billable")->text(), u"waarvan 3u 30m van onderaannemers"_s);
        for (const char* key : {"today", "week", "billable"})
            QVERIFY(!view->sent_part(key)->isHidden());
    }

    void recent_list_is_the_seven_newest_by_date_and_start() {
        AppFixture fixture([](Database& db) {
            // Days 10 to 17 give eight entries, and the two after them make ten, so three must
            // fall off the list.
            for (int day = 10; day < 18; ++day)
                db.add_entry(
                    values(QStringLiteral("2024-06-%1").arg(day), "09:00", "10:00", 1, 1, QString::number(day)));
            db.add_entry(values("2024-05-01", "09:00", "10:00", 1, 1, "typed late, dated early"));
            db.add_entry(values("2024-06-17", "08:00", "09:00", 1, 1, "17 early"));
        });
        EntryTable* recent = fixture.app->dashboard_view()->recent_tree();
        QStringList shown;
        for (int row = 0; row < recent->model()->rowCount(); ++row)
            shown << recent->model()->index(row, EntryTableModel::Description).data().toString();
        // "17 early" was added last but starts at 08:00, so it comes after the 09:00 entry of the
        // same day. Days 11 and 10 and the one from May are dropped, which rules out sorting by
        // order of entry.
        QCOMPARE(shown, QStringList({"17", "17 early", "16", "15", "14", "13", "12"}));

        // A double-click opens the entry; the entries view's buttons do not act on this selection.
        recent->selectRow(1);
        // Sends the signal itself instead of mouse events, so the window need not be shown. Row 1
        // is "17 early", which tells the opened entry apart from the top one.
        Q_EMIT recent->doubleClicked(recent->model()->index(1, 0));
        auto* dialog = fixture.dialog<EntryDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>("description")->text(), QStringLiteral("17 early"));
        dialog->close();
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it must
// stay, because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDashboard)
#include "test_dashboard.moc"

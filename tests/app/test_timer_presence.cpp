// The running timer outside the dashboard: the window title, the forgotten-timer warning, the question when a
// long run is stopped, the idle question, and the settings behind them. Time comes from the fixed clock and
// idle time from a source the test sets.
#include "app/timer_presence.h"
#include "support/app_fixture.h"
#include "views/dashboard_view.h"
#include "views/long_run_dialog.h"
#include "views/timer_settings_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Local time on the given day of June 2024. The tests below set the clock to the 5th, so an
// evening on the 4th is "yesterday" to them.
QDateTime at(int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(2024, 6, day), QTime(hour, minute, second));
}

// Idle time as the test sets it.
class SetIdle : public IdleSource {
public:
    // The value sits behind a shared pointer because the presence takes ownership of this source.
    // The test keeps its own pointer and can still change the idle time afterwards.
    explicit SetIdle(std::shared_ptr<std::optional<qint64>> seconds) : seconds_(std::move(seconds)) {}
    std::optional<qint64> idle_seconds() override { return *seconds_; }

private:
    std::shared_ptr<std::optional<qint64>> seconds_;
};

// A store with a run of the client Acme in the category Administratie, described "Bouwen", started then.
std::function<void(Database&)> running_since(const QString& started, const QStringList& settings = {}) {
    // Both arguments are captured by value, since the returned function runs after this call has
    // ended and references to them would dangle.
    return [started, settings](Database& db) {
        const std::optional<qint64> acme = db.ensure_customer(u"Acme"_s);
        db.set_setting(u"timer_started"_s, started);
        db.set_setting(u"timer_project"_s, u"1"_s);
        // Settings hold text, so the id is written as a string. The dereference relies on
        // ensure_customer having returned an id.
        db.set_setting(u"timer_customer"_s, QString::number(*acme));
        db.set_setting(u"timer_description"_s, u"Bouwen"_s);
        // The extra settings are a flat list of name, value, name, value. With
        // {"timer_warn_hours", "3"} the loop runs once; an empty list gives 1 < 0 and writes
        // nothing, and a last name without a value is skipped.
        for (qsizetype i = 0; i + 1 < settings.size(); i += 2)
            db.set_setting(settings[i], settings[i + 1]);
    };
}

// Database::entries() gives the newest entry first. Prepending turns that round, so the expected
// lists in the tests read from oldest to newest.
QStringList entry_texts(Database& db) {
    QStringList texts;
    for (const EntryRow& entry : db.entries())
        texts.prepend(QStringLiteral("%1 %2-%3").arg(entry.work_date(), entry.start_time(), entry.end_time()));
    return texts;
}

// The app opens the dialog itself and hands out no pointer, so it is looked up among the top-level
// widgets. The visibility check passes over a dialog that is closed but not yet deleted. Null
// means no question is on screen.
LongRunDialog* long_run_dialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<LongRunDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without it. The tests build their own AppFixture, so no timer or setting
// carries over from one to the next.
class TestTimerPresence : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void title_follows_the_timer() {
        AppFixture fixture({}, at(5, 9, 0, 0));
        DashboardView* dashboard = fixture.app->dashboard_view();
        QCOMPARE(fixture.app->windowTitle(), u"Tavimosto"_s);
        QTest::mouseClick(dashboard->timer_customer()->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(dashboard->timer_customer()->lineEdit(), u"Acme"_s);
        QTest::mouseClick(dashboard->timer_button(), Qt::LeftButton);
        // 09:00:00 to 10:23:59 is 1:23:59, and the title must show 01:23: seconds are dropped, not
        // rounded. The clock is moved before the tick, because the tick is what brings the title
        // up to date.
        fixture.clock.set(at(5, 10, 23, 59));
        fixture.app->timer_tick();
        QCOMPARE(fixture.app->windowTitle(), u"Tavimosto — 01:23 · Acme"_s);
        TimerPresence* presence = fixture.app->timer_presence();
        QVERIFY(presence->stop_action()->isVisible());
        QVERIFY(!presence->start_action()->isVisible());
        // The same button now stops the run. At under an hour and a half it is far below the
        // default limit of 10 hours, so no dialog comes in between.
        QTest::mouseClick(dashboard->timer_button(), Qt::LeftButton);
        QCOMPARE(fixture.app->windowTitle(), u"Tavimosto"_s);
        QVERIFY(presence->start_action()->isVisible());
        // The tray's start takes the client and category last used.
        QCOMPARE(presence->start_action()->text(), u"▶  Timer starten — Acme · Administratie"_s);
    }

    void tray_start_takes_the_newest_entry_when_no_client_is_filled_in() {
        AppFixture fixture([](Database& db) {
            const std::optional<qint64> beta = db.ensure_customer(u"Beta"_s);
            db.add_entry(EntryValues{beta, 3, u"2024-06-04"_s, u"09:00"_s, u"10:00"_s, u"Ontwerp"_s, 1});
            // The newer entry has no client, so the tray's start must pass over it and offer Beta
            // from the older one.
            db.add_entry(EntryValues{std::nullopt, 1, u"2024-06-04"_s, u"11:00"_s, u"12:00"_s, u"Import"_s, 1});
        });
        TimerPresence* presence = fixture.app->timer_presence();
        // With the newest entry first, back() is the Beta entry. Its category name is read from
        // the database rather than written out here.
        const QString category = fixture.db().entries().back().project_name();
        QCOMPARE(presence->start_action()->text(), u"▶  Timer starten — Beta · "_s + category);
        presence->start_action()->trigger();
        // The start must store the ids behind the names on the menu. Asking ensure_customer for
        // Beta again serves here as a lookup of the existing client.
        QCOMPARE(fixture.db().get_setting(u"timer_customer"_s),
                 QString::number(*fixture.db().ensure_customer(u"Beta"_s)));
        QCOMPARE(fixture.db().get_setting(u"timer_project"_s), QString::number(fixture.project_id(category)));
        QCOMPARE(fixture.app->windowTitle(), u"Tavimosto — 00:00 · Beta"_s);
        presence->stop_action()->trigger();
        // A missing timer_started is how the store says that no timer is running.
        QCOMPARE(fixture.db().get_setting(u"timer_started"_s), std::nullopt);
    }

    void forgotten_timer_is_told_once_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<int>("told_after_hour"); // 0: never told
        QTest::addColumn<QString>("text");
        QTest::newRow("default 10 hours")
            << QStringList{} << 10 << u"De timer loopt al meer dan 10 uur. Vergeten te stoppen?"_s;
        QTest::newRow("3 hours") << QStringList{u"timer_warn_hours"_s, u"3"_s} << 3
                                 << u"De timer loopt al meer dan 3 uur. Vergeten te stoppen?"_s;
        QTest::newRow("never") << QStringList{u"timer_warn_hours"_s, u"0"_s} << 0 << QString();
    }
    void forgotten_timer_is_told_once() {
        QFETCH(QStringList, settings);
        QFETCH(int, told_after_hour);
        QFETCH(QString, text);
        // The run starts at midnight, the same moment as the clock, so the hour in the loop below
        // equals the hours elapsed.
        AppFixture fixture(running_since(u"2024-06-05T00:00:00"_s, settings), at(5, 0, 0, 0));
        QStringList expected;
        for (int hour = 1; hour <= 14; ++hour) {
            // Just past each whole hour, two ticks.
            for (int second : {1, 2}) {
                // One second past the hour puts the run just over the limit, for example 10:00:01
                // for 10 hours. The second tick, at 10:00:02, would show a warning that is
                // repeated.
                fixture.clock.set(at(5, hour, 0, second));
                fixture.app->timer_tick();
            }
            // The text is added once and stays in the expected list for the later hours. A value
            // of 0 never matches, as the loop starts at 1.
            if (hour == told_after_hour)
                expected << text;
            // Comparing the whole list after each tick catches a warning that is early, late or
            // repeated at the moment it happens.
            QCOMPARE(fixture.prompter.texts(), expected);
        }
    }

    void stopping_a_long_run_asks_for_its_end_data() {
        QTest::addColumn<QString>("date"); // typed over the proposed date; empty: keep the proposal
        QTest::addColumn<QString>("time"); // typed over the proposed end; empty: the keep button
        QTest::addColumn<QStringList>("entries");
        // A run past midnight is stored as one entry per day: the first ends at 23:59 and the next
        // begins at 00:00.
        QTest::newRow("keep the end time")
            << QString() << QString() << QStringList{u"2024-06-04 09:00-23:59"_s, u"2024-06-05 00:00-10:15"_s};
        QTest::newRow("yesterday evening") << u"2024-06-04"_s << u"17:30"_s << QStringList{u"2024-06-04 09:00-17:30"_s};
        // "1u" is read as 01:00. The proposed date, 5 June, is left alone, so the run still
        // crosses midnight and is split in two.
        QTest::newRow("today, earlier, written short")
            << QString() << u"1u"_s << QStringList{u"2024-06-04 09:00-23:59"_s, u"2024-06-05 00:00-01:00"_s};
    }
    void stopping_a_long_run_asks_for_its_end() {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QStringList, entries);
        // The fixture's default clock stands at 10:15 on 5 June, 25 hours and 15 minutes after
        // this start and well over the default limit.
        AppFixture fixture(running_since(u"2024-06-04T09:00:00"_s));
        fixture.app->show();
        QApplication::setActiveWindow(fixture.app.get());
        // Keyboard focus is only given to widgets of an active window, and the steps below type
        // into whatever has the focus.
        QVERIFY(QTest::qWaitForWindowActive(fixture.app.get()));
        DashboardView* dashboard = fixture.app->dashboard_view();
        QTest::mouseClick(dashboard->timer_button(), Qt::LeftButton);
        // The click returns while the question is still open, so the test can go on and operate
        // it. The QPointer turns null once the dialog is deleted, which keeps the later check
        // valid.
        QPointer<LongRunDialog> dialog = long_run_dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QLabel*>(u"question"_s)->text().startsWith(u"De timer loopt al 25u 15m"_s));
        QVERIFY(fixture.db().get_setting(u"timer_started"_s)); // still running while asked
        QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit*>(u"end_time"_s));
        if (time.isEmpty()) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(u"keep"_s), Qt::LeftButton);
        } else {
            if (!date.isEmpty()) {
                // The focus starts on the end time, so Shift+Tab goes back to the date. Ctrl+A
                // then selects the proposal, and typing replaces it instead of adding to it.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(QApplication::focusWidget(), date);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // on to the time
            }
            // Return in the date field must move on to the time without confirming the dialog.
            QCOMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit*>(u"end_time"_s));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), time);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTRY_VERIFY(dialog_gone(dialog));
        QCOMPARE(entry_texts(fixture.db()), entries);
        QCOMPARE(fixture.db().get_setting(u"timer_started"_s), std::nullopt);
        QCOMPARE(dashboard->timer_button()->text(), u"▶  Start timer"_s);
    }

    void long_run_end_is_checked_and_escape_keeps_the_timer_running() {
        AppFixture fixture(running_since(u"2024-06-04T09:00:00"_s));
        fixture.app->show();
        QApplication::setActiveWindow(fixture.app.get());
        QVERIFY(QTest::qWaitForWindowActive(fixture.app.get()));
        QTest::mouseClick(fixture.app->dashboard_view()->timer_button(), Qt::LeftButton);
        QPointer<LongRunDialog> dialog = long_run_dialog();
        QVERIFY(dialog);
        QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit*>(u"end_time"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // On the proposed date, 5 June, 10:30 is a quarter of an hour after the clock's 10:15, so
        // it must be refused and the dialog must stay open.
        QTest::keyClicks(QApplication::focusWidget(), u"10:30"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog->error_text(), u"De eindtijd ligt in de toekomst."_s);
        QVERIFY(!dialog_gone(dialog));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(dialog_gone(dialog));
        // Escape cancels the stop: the original start is kept and nothing has been booked.
        QCOMPARE(fixture.db().get_setting(u"timer_started"_s), u"2024-06-04T09:00:00"_s);
        QCOMPARE(entry_texts(fixture.db()), QStringList());
        // A run shorter than the limit stops at once.
        fixture.db().set_setting(u"timer_warn_hours"_s, u"30"_s);
        // With the limit at 30 hours, 25 hours and 15 minutes no longer counts as long. The new
        // value applies to this click without a restart, and the run is still split at midnight.
        QTest::mouseClick(fixture.app->dashboard_view()->timer_button(), Qt::LeftButton);
        QVERIFY(!long_run_dialog());
        QCOMPARE(entry_texts(fixture.db()), QStringList({u"2024-06-04 09:00-23:59"_s, u"2024-06-05 00:00-10:15"_s}));
    }

    void idle_time_is_kept_or_discarded_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<int>("idle_minutes"); // how long the user was away before 10:20:00
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("question"); // empty: not asked
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("started"); // the run's start afterwards
        const QString asked = u"Je was 20 min inactief. Behouden of aftrekken?"_s;
        QTest::newRow("keep") << QStringList{} << 20 << true << asked << QStringList{} << u"2024-06-05T08:00:00"_s;
        // The user was last active 20 minutes before 10:20:00, so the entry ends at 10:00. The new
        // run starts at 10:20:05, when the return was noticed, which leaves the time between out
        // of both.
        QTest::newRow("discard") << QStringList{} << 20 << false << asked << QStringList{u"2024-06-05 08:00-10:00"_s}
                                 << u"2024-06-05T10:20:05"_s;
        // 20 minutes stays below the 30 that were set, so there is no question and the keep value
        // has no effect.
        QTest::newRow("shorter than the setting") << QStringList{u"timer_idle_minutes"_s, u"30"_s} << 20 << false
                                                  << QString() << QStringList{} << u"2024-06-05T08:00:00"_s;
        QTest::newRow("switched off") << QStringList{u"timer_idle_minutes"_s, u"0"_s} << 20 << false << QString()
                                      << QStringList{} << u"2024-06-05T08:00:00"_s;
        // 6 minutes passes the limit of 5, and 10:20 less 6 minutes gives 10:14 as the end of the
        // entry.
        QTest::newRow("five minutes set") << QStringList{u"timer_idle_minutes"_s, u"5"_s} << 6 << false
                                          << u"Je was 6 min inactief. Behouden of aftrekken?"_s
                                          << QStringList{u"2024-06-05 08:00-10:14"_s} << u"2024-06-05T10:20:05"_s;
    }
    void idle_time_is_kept_or_discarded() {
        QFETCH(QStringList, settings);
        QFETCH(int, idle_minutes);
        QFETCH(bool, keep);
        QFETCH(QString, question);
        QFETCH(QStringList, entries);
        QFETCH(QString, started);
        AppFixture fixture(running_since(u"2024-06-05T08:00:00"_s, settings), at(5, 9, 0, 0));
        auto idle = std::make_shared<std::optional<qint64>>(0);
        fixture.app->timer_presence()->set_idle_source(std::make_unique<SetIdle>(idle));
        // A first tick with an active user, so that the absence begins while the presence is
        // already watching.
        fixture.app->timer_tick();
        // Away, seen at 10:20:00; back at 10:20:03, seen at 10:20:05.
        fixture.clock.set(at(5, 10, 20, 0));
        *idle = idle_minutes * 60;
        // This tick sees the user away but must not ask yet: the question waits until someone is
        // back to answer it.
        fixture.app->timer_tick();
        QCOMPARE(fixture.prompter.texts(), QStringList());
        fixture.clock.set(at(5, 10, 20, 5));
        *idle = 2;
        // The answer is queued before the tick, because the question is put and answered within
        // it. The drop from 1200 idle seconds to 2 is what shows the return, and the question
        // names the 20 minutes seen earlier.
        fixture.prompter.answers = {keep};
        fixture.app->timer_tick();
        QCOMPARE(fixture.prompter.texts(), question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(entry_texts(fixture.db()), entries);
        QCOMPARE(fixture.db().get_setting(u"timer_started"_s), started);
        // After a discard this is a new run, and it must carry on with the same description.
        QCOMPARE(fixture.db().get_setting(u"timer_description"_s), u"Bouwen"_s);
        // Asked once per spell.
        fixture.clock.set(at(5, 10, 20, 6));
        fixture.app->timer_tick();
        QCOMPARE(fixture.prompter.texts().size(), question.isEmpty() ? 0 : 1);
    }

    void idle_time_without_a_running_timer_asks_nothing() {
        AppFixture fixture({}, at(5, 9, 0, 0));
        // An hour idle is well past the default of 15 minutes, so the absence of a running timer
        // is the reason that nothing is asked.
        auto idle = std::make_shared<std::optional<qint64>>(3600);
        fixture.app->timer_presence()->set_idle_source(std::make_unique<SetIdle>(idle));
        fixture.app->timer_tick();
        *idle = 0;
        fixture.clock.set(at(5, 9, 0, 1));
        fixture.app->timer_tick();
        QCOMPARE(fixture.prompter.texts(), QStringList());
    }

    void settings_are_typed_and_stored_at_once() {
        AppFixture fixture;
        fixture.app->show();
        QApplication::setActiveWindow(fixture.app.get());
        QVERIFY(QTest::qWaitForWindowActive(fixture.app.get()));
        fixture.app->show_view(u"settings"_s);
        auto* panel = fixture.app->findChild<TimerSettingsPanel*>();
        QVERIFY(panel);
        // Nothing is stored yet, so the panel shows the defaults that the other tests rely on.
        QCOMPARE(panel->warn_hours()->value(), 10);
        QCOMPARE(panel->idle_minutes()->value(), 15);
        QVERIFY(!panel->close_to_tray()->isChecked());
        QTest::mouseClick(panel->warn_hours(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), u"4"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Leaving the field with Tab is enough to store the value; there is no save button to
        // press. The focus check that follows also fixes the tab order.
        QCOMPARE(fixture.db().get_setting(u"timer_warn_hours"_s), u"4"_s);
        QCOMPARE(QApplication::focusWidget(), panel->idle_minutes());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // The field must accept 0, the value that switches the idle question off.
        QTest::keyClicks(QApplication::focusWidget(), u"0"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(fixture.db().get_setting(u"timer_idle_minutes"_s), u"0"_s);
        QCOMPARE(QApplication::focusWidget(), panel->close_to_tray());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(fixture.db().get_setting(u"close_to_tray"_s), u"1"_s);

        // Without a tray on this desktop, closing still ends the program.
        QCOMPARE(fixture.app->timer_presence()->tray(), nullptr);
        // The setting was just turned on, yet it has no effect without a tray icon: a hidden
        // window could not be brought back from there.
        QVERIFY(!fixture.app->timer_presence()->hides_on_close());
        fixture.app->close();
        // The closed database shows that the program really shut down and did not just hide its
        // window.
        QVERIFY(!fixture.db().is_open());
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestTimerPresence)
#include "test_timer_presence.moc"

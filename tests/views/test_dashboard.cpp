// The dashboard: the timer with its stored state, the week's figures and the recent entries.
#include "support/app_fixture.h"
#include "views/dashboard_view.h"
#include "views/entry_dialog.h"
#include "views/entry_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QDateTime at(int day, int hour, int minute, int second = 0) {
    return QDateTime(QDate(2024, 6, day), QTime(hour, minute, second));
}

EntryValues values(const QString& date, const QString& start, const QString& end, qint64 project = 1, int billable = 1,
                   const QString& description = QStringLiteral("werk")) {
    return EntryValues{std::nullopt, project, date, start, end, description, billable};
}

void start_timer(AppFixture& fixture, const QString& client) {
    DashboardView* view = fixture.app->dashboard_view();
    view->timer_customer()->setEditText(client);
    view->timer_button()->click();
}

QStringList timer_keys(Database& db) {
    QStringList present;
    for (const char* key : {"timer_started", "timer_project", "timer_customer", "timer_description"})
        if (db.get_setting(key))
            present << key;
    return present;
}

} // namespace

class TestDashboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timer_runs_from_clock_minute_to_clock_minute_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("stop");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("duration");
        QTest::newRow("47 minutes") << at(5, 10, 15, 42) << at(5, 11, 2, 10) << "2024-06-05"
                                    << "10:15"
                                    << "11:02"
                                    << "0u 47m";
        QTest::newRow("within the start's minute") << at(5, 10, 15, 42) << at(5, 10, 15, 50) << "2024-06-05"
                                                   << "10:15"
                                                   << "10:16"
                                                   << "0u 01m";
        QTest::newRow("clock set back") << at(5, 10, 15, 42) << at(5, 9, 0, 0) << "2024-06-05"
                                        << "10:15"
                                        << "10:16"
                                        << "0u 01m";
        QTest::newRow("across midnight") << at(5, 23, 50, 0) << at(6, 0, 20, 0) << "2024-06-05"
                                         << "23:50"
                                         << "00:20"
                                         << "0u 00m";
        QTest::newRow("past a day") << at(5, 10, 0, 0) << at(6, 12, 0, 30) << "2024-06-05"
                                    << "10:00"
                                    << "12:00"
                                    << "2u 00m";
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
        view->timer_desc()->setText("  Montage  ");
        view->timer_project()->setCurrentText("Klantwerk");
        start_timer(fixture, "Acme");
        QCOMPARE(timer_keys(fixture.db()).size(), 4);
        QCOMPARE(fixture.db().get_setting("timer_description"), std::optional<QString>("Montage"));

        fixture.clock.set(stop);
        view->timer_button()->click();
        QCOMPARE(timer_keys(fixture.db()), QStringList());
        const auto entries = fixture.db().entries();
        QCOMPARE(entries.size(), std::size_t(1));
        const EntryRow& entry = entries.front();
        QCOMPARE(entry.work_date, date);
        QCOMPARE(entry.start_time, from);
        QCOMPARE(entry.end_time, to);
        QCOMPARE(entry.customer_name(), QStringLiteral("Acme"));
        QCOMPARE(entry.project_name(), QStringLiteral("Klantwerk"));
        QCOMPARE(entry.description, QStringLiteral("Montage"));
        QCOMPARE(entry.billable, 1);
        QCOMPARE(view->recent_tree()->model()->index(0, EntryTableModel::Duration).data().toString(), duration);
        QCOMPARE(view->timer_note()->text(), QStringLiteral("Timer opgeslagen."));
        QCOMPARE(view->timer_button()->text(), QStringLiteral("▶  Start timer"));
        QVERIFY(view->timer_customer()->isEnabled());
    }

    void start_shows_the_running_look_and_warns_first() {
        AppFixture fixture;
        DashboardView* view = fixture.app->dashboard_view();
        view->timer_button()->click();
        QCOMPARE(fixture.prompter.texts(), QStringList({"Vul eerst een klant in."}));
        QCOMPARE(fixture.prompter.shown.back().kind, Prompter::Box::Warning);
        QCOMPARE(fixture.prompter.shown.back().title, QStringLiteral("Tavimosto"));
        view->timer_project()->clear();
        view->timer_button()->click();
        QCOMPARE(fixture.prompter.texts().back(), QStringLiteral("Maak eerst een categorie aan."));
        QCOMPARE(timer_keys(fixture.db()), QStringList());

        fixture.app->refresh_all();
        view->timer_desc()->setText("   ");
        start_timer(fixture, "Acme ");
        QCOMPARE(view->timer_button()->text(), QStringLiteral("■  Stop timer"));
        QVERIFY(!view->timer_customer()->isEnabled());
        QVERIFY(!view->timer_project()->isEnabled());
        QCOMPARE(view->timer_note()->text(), QStringLiteral("Acme   •  Administratie"));
        QCOMPARE(fixture.db().get_setting("timer_description"), std::optional<QString>("Timerregistratie"));
        QCOMPARE(fixture.db().get_setting("timer_started"), std::optional<QString>("2024-06-05T10:15:42"));
        // The stored name lost its blank, so the next refresh clears the typed text, even while running.
        fixture.app->refresh_all();
        QCOMPARE(view->timer_customer()->currentText(), QString());
    }

    void tick_shows_elapsed_time_from_the_stored_start() {
        AppFixture fixture([](Database& db) { db.set_setting("timer_started", QStringLiteral("2024-06-01T08:00:00")); },
                           at(2, 10, 3, 10));
        DashboardView* view = fixture.app->dashboard_view();
        view->timer_tick();
        QCOMPARE(view->timer_label()->text(), QStringLiteral("26:03:10"));
        fixture.clock.set(QDateTime(QDate(2024, 6, 5), QTime(12, 0, 0)));
        view->timer_tick();
        QCOMPARE(view->timer_label()->text(), QStringLiteral("100:00:00"));
        fixture.clock.set(at(1, 7, 0, 0));
        view->timer_tick();
        QCOMPARE(view->timer_label()->text(), QStringLiteral("00:00:00"));
        QCOMPARE(elapsed_text(59), QStringLiteral("00:00:59"));
    }

    void running_timer_survives_a_restart() {
        AppFixture fixture({}, at(5, 9, 0, 0));
        DashboardView* view = fixture.app->dashboard_view();
        view->timer_desc()->setText("Overleg");
        view->timer_project()->setCurrentText("Overleg & voorbereiding");
        start_timer(fixture, "Acme");
        fixture.app->close();
        fixture.app = std::make_unique<HoursApp>(db_path(), fixture.clock, fixture.prompter);
        view = fixture.app->dashboard_view();

        // Before the first tick the button still reads Start; pressing it stops the stored timer.
        QCOMPARE(view->timer_button()->text(), QStringLiteral("▶  Start timer"));
        fixture.clock.set(at(5, 9, 30, 0));
        QTRY_COMPARE_WITH_TIMEOUT(view->timer_button()->text(), QStringLiteral("■  Stop timer"), 3000);
        QCOMPARE(view->timer_label()->text(), QStringLiteral("00:30:00"));
        QVERIFY(!view->timer_customer()->isEnabled());
        QVERIFY(!view->timer_project()->isEnabled());
        QCOMPARE(view->timer_project()->currentText(), QStringLiteral("Administratie")); // what the refresh chose
        view->timer_button()->click();
        const EntryRow entry = fixture.db().entries().front();
        QCOMPARE(entry.customer_name(), QStringLiteral("Acme"));
        QCOMPARE(entry.project_name(), QStringLiteral("Overleg & voorbereiding"));
        QCOMPARE(entry.description, QStringLiteral("Overleg"));
        QCOMPARE(entry.start_time + "-" + entry.end_time, QStringLiteral("09:00-09:30"));
    }

    void timer_choices_keep_only_real_clients() {
        AppFixture fixture([](Database& db) { db.add_customer("Acme"); });
        DashboardView* view = fixture.app->dashboard_view();
        view->timer_customer()->setEditText("Acme");
        view->timer_project()->setCurrentText("Klantwerk");
        fixture.app->refresh_all();
        QCOMPARE(view->timer_customer()->currentText(), QStringLiteral("Acme"));
        QCOMPARE(view->timer_project()->currentText(), QStringLiteral("Klantwerk"));
        view->timer_customer()->setEditText("Nieuwe klant");
        fixture.app->refresh_all();
        QCOMPARE(view->timer_customer()->currentText(), QString());
    }

    void week_figures_from_monday_to_sunday() {
        // Wednesday 1 January 2025: the week runs from Monday 30 December 2024.
        AppFixture fixture(
            [](Database& db) {
                db.add_entry(values("2024-12-29", "09:00", "17:00"));       // Sunday before: outside
                db.add_entry(values("2024-12-30", "09:00", "10:00", 1, 1)); // Monday: 60, billable
                db.add_entry(values("2025-01-01", "09:00", "09:30", 2, 0)); // today: 30, not billable
                db.add_entry(values("2025-01-01", "13:00", "12:00", 2, 1)); // today, end before start: 0
                db.add_entry(values("2025-01-05", "10:00", "10:45", 3, 1)); // Sunday: 45
                db.add_entry(values("2025-01-06", "10:00", "18:00", 3, 1)); // next Monday: outside
                db.add_entry(values("2025-01-01", "9.00", "10:00", 1, 1));  // an unreadable time counts 0
            },
            QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
        DashboardView* view = fixture.app->dashboard_view();
        QCOMPARE(view->stat("today")->text(), QStringLiteral("0u 30m"));
        QCOMPARE(view->stat("week")->text(), QStringLiteral("2u 15m"));
        QCOMPARE(view->stat("billable")->text(), QStringLiteral("1u 45m"));
        QCOMPARE(view->stat("projects")->text(), QStringLiteral("3"));

        const WeekFigures empty = week_figures({}, QDate(2025, 1, 1));
        QCOMPARE(empty.category_count, 0);
    }

    void recent_list_is_the_seven_newest_by_date_and_start() {
        AppFixture fixture([](Database& db) {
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
        QCOMPARE(shown, QStringList({"17", "17 early", "16", "15", "14", "13", "12"}));

        // A double-click opens the entry; the entries view's buttons do not act on this selection.
        recent->selectRow(1);
        Q_EMIT recent->doubleClicked(recent->model()->index(1, 0));
        auto* dialog = fixture.dialog<EntryDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>("description")->text(), QStringLiteral("17 early"));
        dialog->close();
    }
};

QTEST_MAIN(TestDashboard)
#include "test_dashboard.moc"

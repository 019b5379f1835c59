// What the timer shows outside the dashboard and what idle time and a long run do to it, without a window.
#include "core/clock.h"
#include "core/language.h"
#include "store/settings_keys.h"
#include "support/store_fixture.h"
#include "views/timer_watch.h"

#include <QTest>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Exercises the timer's title and tooltip texts, its settings, the check on an end time chosen
// afterwards, the idle watch and the discarding of idle time. The text and idle rules get their
// moments and readings as arguments, so no test waits for real time. The settings and discard
// tests work on a StoreFixture database made inside the slot, where the running timer is nothing
// more than four stored settings. The application language is shared by the slots and is put back
// after each run.
QDateTime local(const QString& timestamp) {
    return *parse_timestamp(timestamp);
}

// Prepending reverses the order entries() returns, so the run across midnight can be listed with
// its first day first.
QStringList entry_texts(Database& db) {
    QStringList texts;
    for (const EntryRow& entry : db.entries())
        texts.prepend(QStringLiteral("%1 %2-%3").arg(entry.work_date(), entry.start_time(), entry.end_time()));
    return texts;
}

} // namespace

class TestTimerWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Europe/Brussels");
        tzset();
    }
    // Qt Test calls this after each table row too, even when a comparison failed and left the slot
    // early, so an English row cannot affect the next one.
    void cleanup() { set_app_language(u"nl"_s); }

    void title_and_tooltip_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("seconds"); // -1: no timer runs
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("idle") << u"nl"_s << qint64(-1) << QString() << QString() << u"Tavimosto"_s
                              << u"Tavimosto\nGeen timer actief"_s;
        QTest::newRow("idle, English") << u"en"_s << qint64(-1) << QString() << QString() << u"Tavimosto"_s
                                       << u"Tavimosto\nNo timer running"_s;
        // 5039 seconds: the title stops at the minute, 01:23, while the tooltip shows 01:23:59.
        QTest::newRow("running") << u"nl"_s << qint64(3600 + 23 * 60 + 59) << u"Acme"_s << u"Ontwikkeling"_s
                                 << u"Tavimosto — 01:23 · Acme"_s << u"Tavimosto\nAcme · Ontwikkeling\n01:23:59"_s;
        QTest::newRow("just started") << u"en"_s << qint64(0) << u"Acme"_s << u"Design"_s
                                      << u"Tavimosto — 00:00 · Acme"_s << u"Tavimosto\nAcme · Design\n00:00:00"_s;
        // Hours go on past two digits and do not roll over into days: 360301 seconds is 100:05:01.
        QTest::newRow("past a hundred hours")
            << u"nl"_s << qint64(100 * 3600 + 5 * 60 + 1) << u"Acme"_s << u"Ontwikkeling"_s
            << u"Tavimosto — 100:05 · Acme"_s << u"Tavimosto\nAcme · Ontwikkeling\n100:05:01"_s;
        // Without a client the title loses its dot separator as well, and the tooltip line holds
        // just the category.
        QTest::newRow("run without client") << u"nl"_s << qint64(125) << QString() << u"Administratie"_s
                                            << u"Tavimosto — 00:02"_s << u"Tavimosto\nAdministratie\n00:02:05"_s;
    }
    void title_and_tooltip() {
        QFETCH(QString, language);
        QFETCH(qint64, seconds);
        QFETCH(QString, client);
        QFETCH(QString, category);
        QFETCH(QString, title);
        QFETCH(QString, tooltip);
        set_app_language(language);
        // Only a negative number means that no timer runs. Zero is a timer that has just started
        // and must show 00:00, so the two may not be merged.
        const std::optional<qint64> elapsed = seconds < 0 ? std::nullopt : std::optional<qint64>(seconds);
        QCOMPARE(timer_window_title(elapsed, client), title);
        QCOMPARE(timer_tray_tooltip(elapsed, client, category), tooltip);
    }

    void settings_have_defaults_and_follow_the_store() {
        StoreFixture store;
        // Nothing has been written yet, so these are the defaults.
        TimerWatchSettings settings = read_timer_watch_settings(*store.db);
        QCOMPARE(settings.warn_hours, 10);
        QCOMPARE(settings.idle_minutes, 15);
        QCOMPARE(settings.close_to_tray, false);
        // Zero is a real choice here and must be read back as 0, not replaced by the default of
        // 10.
        store.db->set_setting(settings_keys::TIMER_WARN_HOURS, u"0"_s);
        store.db->set_setting(settings_keys::TIMER_IDLE_MINUTES, u"5"_s);
        store.db->set_setting(settings_keys::CLOSE_TO_TRAY, u"1"_s);
        settings = read_timer_watch_settings(*store.db);
        QCOMPARE(settings.warn_hours, 0);
        QCOMPARE(settings.idle_minutes, 5);
        QCOMPARE(settings.close_to_tray, true);
        // A damaged value counts as never written.
        store.db->set_setting(settings_keys::TIMER_WARN_HOURS, u"veel"_s);
        QCOMPARE(read_timer_watch_settings(*store.db).warn_hours, 10);
    }

    void long_run_is_past_the_limit() {
        // The limit itself is still allowed: 36000 seconds is not long for 10 hours, 36001 is.
        QVERIFY(!is_long_run(10 * 3600, 10));
        QVERIFY(is_long_run(10 * 3600 + 1, 10));
        QVERIFY(!is_long_run(1000 * 3600, 0)); // 0 = never
    }

    void chosen_end_follows_the_entry_dialog_rules_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("end"); // empty: refused
        QTest::addColumn<QString>("error");
        // Started 2024-06-04 09:00:00, asked at 2024-06-05 10:15:42.
        QTest::newRow("same day, written short")
            << u"2024-06-04"_s << u"17u"_s << u"2024-06-04T17:00:00"_s << QString();
        // Day 2 of ISO week 23 is Tuesday 4 June 2024.
        QTest::newRow("week date") << u"2024-W23-2"_s << u"17:30"_s << u"2024-06-04T17:30:00"_s << QString();
        // The chosen time has no seconds, so 10:15 becomes 10:15:00 and lies before now, 10:15:42.
        // One minute later, 10:16:00, is refused as future.
        QTest::newRow("now's minute") << u"2024-06-05"_s << u"10:15"_s << u"2024-06-05T10:15:00"_s << QString();
        QTest::newRow("unreadable time") << u"2024-06-04"_s << u"25:00"_s << QString()
                                         << u"Controleer datum en tijd (bijv. 6u, 16u of 09:30)."_s;
        // The date is not trimmed: a single leading blank makes it unreadable.
        QTest::newRow("blank around the date")
            << u" 2024-06-04"_s << u"17:00"_s << QString() << u"Controleer datum en tijd (bijv. 6u, 16u of 09:30)."_s;
        // The end must be later than the start; an equal time is refused with the same message as
        // an earlier one.
        QTest::newRow("at the start") << u"2024-06-04"_s << u"09:00"_s << QString()
                                      << u"De eindtijd moet na de starttijd liggen."_s;
        QTest::newRow("before the start")
            << u"2024-06-03"_s << u"17:00"_s << QString() << u"De eindtijd moet na de starttijd liggen."_s;
        QTest::newRow("in the future") << u"2024-06-05"_s << u"10:16"_s << QString()
                                       << u"De eindtijd ligt in de toekomst."_s;
    }
    void chosen_end_follows_the_entry_dialog_rules() {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, end);
        QFETCH(QString, error);
        const ChosenEnd chosen =
            read_chosen_end(date, time, local(u"2024-06-04T09:00:00"_s), local(u"2024-06-05T10:15:42"_s));
        // A refused end is compared as empty text. Checking the error as well shows that an
        // accepted end carries no message.
        QCOMPARE(chosen.end ? timestamp_text(*chosen.end) : QString(), end);
        QCOMPARE(chosen.error, error);
    }

    void idle_watch_tells_once_when_the_user_returns_data() {
        QTest::addColumn<QList<int>>("readings"); // idle seconds, one reading a second from 10:00:00
        QTest::addColumn<int>("threshold");       // minutes
        QTest::addColumn<int>("told_at");         // index of the reading that tells, -1 for none
        QTest::addColumn<QString>("began");
        // For the first row the spell starts at 10:00:01 minus 900 seconds, 09:45:01, and the user
        // is back at 10:00:04. That is 903 seconds, so 15 minutes; the largest reading, 960, would
        // have given 16.
        QTest::addColumn<int>("minutes");
        // Readings are taken a second apart; the first that reaches the threshold fixes the start.
        QTest::newRow("back after 15 minutes")
            << QList<int>{899, 900, 901, 960, 2} << 15 << 4 << u"2024-06-05T09:45:01"_s << 15;
        // 899 is one second short of 15 * 60, so no spell is started and the return at 0 tells
        // nothing.
        QTest::newRow("never long enough") << QList<int>{100, 200, 899, 0} << 15 << -1 << QString() << 0;
        // A threshold of 0 turns the watch off, however long the idle time.
        QTest::newRow("switched off") << QList<int>{5000, 0} << 0 << -1 << QString() << 0;
        QTest::newRow("short pauses only") << QList<int>{0, 3} << 1 << -1 << QString() << 0;
    }
    void idle_watch_tells_once_when_the_user_returns() {
        QFETCH(QList<int>, readings);
        QFETCH(int, threshold);
        QFETCH(int, told_at);
        QFETCH(QString, began);
        QFETCH(int, minutes);
        // One watch takes the whole row of readings, because it has to remember a spell from one
        // call to the next.
        IdleWatch watch;
        const QDateTime first = local(u"2024-06-05T10:00:00"_s);
        // Stays -1 when no reading tells, which is also how the table writes that case.
        int told = -1;
        for (int i = 0; i < readings.size(); ++i) {
            if (const std::optional<IdleWatch::Return> spell = watch.feed(first.addSecs(i), readings[i], threshold)) {
                QCOMPARE(told, -1); // once
                told = i;
                QCOMPARE(timestamp_text(spell->idle_began), began);
                QCOMPARE(spell->minutes, minutes);
            }
        }
        QCOMPARE(told, told_at);
        // Unknown idle time forgets a spell being followed.
        QVERIFY(!watch.feed(first, 2000, 15));
        // The call before this one started a spell. If the missing reading did not drop it, the 0
        // that follows would count as a return and tell.
        QVERIFY(!watch.feed(first.addSecs(1), std::nullopt, 15));
        QVERIFY(!watch.feed(first.addSecs(2), 0, 15));
    }

    void discarding_idle_time_ends_the_run_and_starts_anew_data() {
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("idle_began");
        QTest::addColumn<QStringList>("entries");
        // Both ends lose their seconds: 08:10:30 to 09:45:20 is stored as 08:10-09:45.
        QTest::newRow("same day") << u"2024-06-05T08:10:30"_s << u"2024-06-05T09:45:20"_s
                                  << QStringList{u"2024-06-05 08:10-09:45"_s};
        // The part worked, from 22:00 to 00:30, is split at midnight just as a stopped timer is.
        QTest::newRow("idle from before midnight")
            << u"2024-06-04T22:00:00"_s << u"2024-06-05T00:30:00"_s
            << QStringList{u"2024-06-04 22:00-23:59"_s, u"2024-06-05 00:00-00:30"_s};
        // Nothing was worked before the idle time, so no entry is made. This differs from a normal
        // stop before the start, which still gives one minute.
        QTest::newRow("idle before the run began")
            << u"2024-06-05T10:00:00"_s << u"2024-06-05T09:00:00"_s << QStringList{};
    }
    void discarding_idle_time_ends_the_run_and_starts_anew() {
        QFETCH(QString, started);
        QFETCH(QString, idle_began);
        QFETCH(QStringList, entries);
        StoreFixture store;
        Database& db = *store.db;
        const std::optional<qint64> client = db.ensure_customer(u"Acme"_s);
        // These four settings make up the running timer; discard_idle_time gets only the database
        // and must read the run from there.
        db.set_setting(settings_keys::TIMER_STARTED, started);
        db.set_setting(settings_keys::TIMER_PROJECT, u"2"_s);
        db.set_setting(settings_keys::TIMER_CUSTOMER, QString::number(*client));
        db.set_setting(settings_keys::TIMER_DESCRIPTION, u"Bouwen"_s);
        // The run is closed at the start of the idle time, and the second moment is where the new
        // run starts. The text passed last should not turn up, since this run has its own
        // description.
        discard_idle_time(db, local(idle_began), local(u"2024-06-05T10:15:42"_s), u"Timerregistratie"_s);
        QCOMPARE(entry_texts(db), entries);
        // Does nothing for the row without entries; the comparison above is what proves that none
        // were made.
        for (const EntryRow& entry : db.entries()) {
            QCOMPARE(entry.customer_id(), client);
            QCOMPARE(entry.project_id, 2);
            QCOMPARE(entry.description(), u"Bouwen"_s);
        }
        // The run goes on from now with the same client, category and description.
        QCOMPARE(db.get_setting(settings_keys::TIMER_STARTED), u"2024-06-05T10:15:42"_s);
        QCOMPARE(db.get_setting(settings_keys::TIMER_PROJECT), u"2"_s);
        QCOMPARE(db.get_setting(settings_keys::TIMER_CUSTOMER), QString::number(*client));
        QCOMPARE(db.get_setting(settings_keys::TIMER_DESCRIPTION), u"Bouwen"_s);
    }
};

QTEST_GUILESS_MAIN(TestTimerWatch)
#include "test_timer_watch.moc"

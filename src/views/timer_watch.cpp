/*
 * Holds the logic around a running timer that needs no widgets: its settings, the texts for title,
 * tooltip and warning, the check of a typed end time, and the handling of idle time.
 * IdleWatch::feed turns a stream of idle readings into one report per spell, and the start in that
 * report is what discard_idle_time takes as the end of the work done. Both forms of
 * discard_idle_time build the entries before anything is written.
 */
#include "views/timer_watch.h"

#include "model/hours_model.h"

#include "core/clock.h"
#include "core/date_input.h"
#include "core/invalid_value.h"
#include "core/language.h"
#include "core/times.h"
#include "store/database.h"
#include "store/settings_keys.h"

namespace {

// Falls back when the setting is missing, is no number or is negative. A stored 0 is kept, since
// it means "never" and must not turn into the default.
int setting_number(Database& db, QLatin1String key, int fallback) {
    bool number = false;
    const int value = db.get_setting(key).value_or(QString()).toInt(&number);
    return number && value >= 0 ? value : fallback;
}

// The stored form of a typed time, or nothing when it cannot be read (the entry dialog's time rules).
std::optional<QString> stored_time(const QString& typed) {
    try {
        return normalize_time(typed);
    } catch (const InvalidValue&) {
        return std::nullopt;
    }
}

// Seconds are dropped, not rounded: 5000 gives "01:23". Two digits is a minimum width, so 360000
// gives "100:00".
QString hours_minutes(qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TimerWatchSettings read_timer_watch_settings(Database& db) {
    TimerWatchSettings settings;
    settings.warn_hours = setting_number(db, settings_keys::TIMER_WARN_HOURS, settings.warn_hours);
    settings.idle_minutes = setting_number(db, settings_keys::TIMER_IDLE_MINUTES, settings.idle_minutes);
    settings.close_to_tray = db.get_setting(settings_keys::CLOSE_TO_TRAY).value_or(QString()) == QLatin1String("1");
    return settings;
}

// No elapsed time means no timer runs; a value of 0 is a timer that has just started and still
// shows "00:00".
QString timer_window_title(std::optional<qint64> elapsed_seconds, const QString& client) {
    const QString name = QStringLiteral("Tavimosto");
    if (!elapsed_seconds)
        return name;
    QString title = name + QStringLiteral(" — ") + hours_minutes(*elapsed_seconds);
    if (!client.isEmpty())
        title += QStringLiteral(" · ") + client;
    return title;
}

QString timer_tray_tooltip(std::optional<qint64> elapsed_seconds, const QString& client, const QString& category) {
    const QString name = QStringLiteral("Tavimosto");
    if (!elapsed_seconds)
        return name + QLatin1Char('\n') + T(QStringLiteral("Geen timer actief"), QStringLiteral("No timer running"));
    QStringList what;
    if (!client.isEmpty())
        what << client;
    if (!category.isEmpty())
        what << category;
    QString tip = name + QLatin1Char('\n');
    if (!what.isEmpty())
        tip += what.join(QStringLiteral(" · ")) + QLatin1Char('\n');
    // Clamped here as well, so that the remainder below cannot be negative. 5025 seconds give
    // "01:23" and 45, shown as "01:23:45".
    const qint64 seconds = std::max<qint64>(0, *elapsed_seconds);
    return tip + QStringLiteral("%1:%2").arg(hours_minutes(seconds)).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString forgotten_timer_text(int hours) {
    return T(QStringLiteral("De timer loopt al meer dan %1 uur. Vergeten te stoppen?"),
             QStringLiteral("The timer has been running for more than %1 hours. Forgot to stop it?"))
        .arg(hours);
}

// Strictly more than the limit: with 10 hours, 36000 seconds is not yet long and 36001 is. The
// hours are widened before multiplying so that a large stored number cannot overflow an int.
bool is_long_run(qint64 elapsed_seconds, int warn_hours) {
    return warn_hours > 0 && elapsed_seconds > qint64(warn_hours) * 3600;
}

// The checks run in order and the first that fails gives the message. An end equal to the start is
// refused, an end equal to now is accepted.
ChosenEnd read_chosen_end(const QString& date, const QString& time, const QDateTime& start, const QDateTime& now) {
    const std::optional<QString> day = parse_entry_date(date);
    const std::optional<QString> clock_time = stored_time(time);
    if (!day || !clock_time)
        return {std::nullopt, T(QStringLiteral("Controleer datum en tijd (bijv. 6u, 16u of 09:30)."),
                                QStringLiteral("Check the date and time, for example 06:00 or 16:00."))};
    const QDateTime end(QDate::fromString(*day, Qt::ISODate), QTime::fromString(*clock_time, QStringLiteral("HH:mm")));
    if (clock_seconds_between(start, end) <= 0)
        return {std::nullopt, T(QStringLiteral("De eindtijd moet na de starttijd liggen."),
                                QStringLiteral("End time must be later than start time."))};
    if (clock_seconds_between(now, end) > 0)
        return {std::nullopt, T(QStringLiteral("De eindtijd ligt in de toekomst."),
                                QStringLiteral("The end time is in the future."))};
    return {end, QString()};
}

// Needs regular calls, as a spell is only noticed by a reading at or above the threshold and only
// ended by a later one below it. With 15 minutes, a reading of 900 at 12:15:00 puts the start at
// 12:00:00; a reading of 5 at 12:40:05 then reports 40 minutes.
std::optional<IdleWatch::Return> IdleWatch::feed(const QDateTime& now, std::optional<qint64> idle_seconds,
                                                 int threshold_minutes) {
    // Without a reading or with the question turned off, a spell already being followed is
    // dropped, so it is not reported later.
    if (!idle_seconds || threshold_minutes <= 0) {
        began_.reset();
        return std::nullopt;
    }
    const qint64 threshold = qint64(threshold_minutes) * 60;
    if (*idle_seconds >= threshold) {
        // Still away: remember when the spell began (the first reading that shows it is the most exact).
        if (!began_)
            began_ = now.addSecs(-*idle_seconds);
        return std::nullopt;
    }
    if (!began_)
        return std::nullopt;
    // Back: the spell ran from its start to the input that ended it.
    const QDateTime back = now.addSecs(-*idle_seconds);
    Return spell{*began_, static_cast<int>(std::max<qint64>(0, clock_seconds_between(*began_, back)) / 60)};
    // Cleared so that the next reading does not report the same spell again.
    began_.reset();
    return spell;
}

void discard_idle_time(Database& db, const QDateTime& idle_began, const QDateTime& now,
                       const QString& default_description) {
    const std::optional<RunningTimer> timer = read_running_timer(db);
    if (!timer)
        return;
    // Idle since before this run began (a run started elsewhere): nothing of it is kept.
    std::vector<EntryValues> entries;
    // A run from 09:00 that went idle at 11:30 becomes an entry 09:00–11:30. When the stored start
    // does not read there is no length to keep, so no entry is made, though the timer still
    // restarts.
    if (timer->started && clock_seconds_between(*timer->started, idle_began) > 0)
        entries = stopped_timer_entries(*timer, idle_began, default_description);
    // The entries and the new start are one change: a failure leaves the run as it was.
    sql::Transaction batch = db.write_batch();
    for (const EntryValues& values : entries)
        db.add_entry(values);
    // Only the start is rewritten; the stored client, category and description stay and so carry
    // over to the new run.
    db.set_setting(settings_keys::TIMER_STARTED, timestamp_text(now));
    batch.commit();
}

// Works out the entries by the same rule as the store version, but hands them to the model
// together with the new start in one call instead of writing them itself.
void discard_idle_time(HoursModel& model, const QDateTime& idle_began, const QDateTime& now,
                       const QString& default_description) {
    const std::optional<RunningTimer> timer = read_running_timer(model.store());
    if (!timer)
        return;
    std::vector<EntryValues> entries;
    if (timer->started && clock_seconds_between(*timer->started, idle_began) > 0)
        entries = stopped_timer_entries(*timer, idle_began, default_description);
    model.restart_timer(entries, timestamp_text(now));
}

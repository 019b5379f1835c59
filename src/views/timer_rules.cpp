#include "views/timer_rules.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/invalid_value.h"
#include "core/times.h"
#include "store/database.h"
#include "store/settings_keys.h"

namespace {

// A local clock reading taken at face value, so that adding a minute or a day never meets a daylight
// saving gap or repeat.
QDateTime face(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::UTC);
}

QString minute_text(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm"));
}

} // namespace

std::optional<RunningTimer> read_running_timer(Database& db) {
    const QString started = db.get_setting(settings_keys::TIMER_STARTED).value_or(QString());
    if (started.isEmpty())
        return std::nullopt;
    RunningTimer timer;
    timer.started = parse_timestamp(started);
    timer.project_id = db.get_setting(settings_keys::TIMER_PROJECT).value_or(QString()).toLongLong();
    bool number = false;
    const qint64 customer = db.get_setting(settings_keys::TIMER_CUSTOMER).value_or(QString()).toLongLong(&number);
    if (number)
        timer.customer_id = customer;
    timer.description = db.get_setting(settings_keys::TIMER_DESCRIPTION).value_or(QString());
    return timer;
}

qint64 timer_elapsed_seconds(const RunningTimer& timer, const QDateTime& now) {
    if (!timer.started)
        return 0;
    return std::max<qint64>(0, clock_seconds_between(*timer.started, now));
}

std::vector<EntryValues> stopped_timer_entries(const RunningTimer& timer, const QDateTime& now,
                                               const QString& default_description) {
    const QDateTime start = timer.started ? face(timer.started->date(), timer.started->time())
                                          : face(now.date(), now.time()); // a damaged start: one minute
    QDateTime end = face(now.date(), QTime(now.time().hour(), now.time().minute()));
    if (end <= start)
        end = start.addSecs(60);

    EntryValues values;
    values.customer_id = timer.customer_id;
    values.project_id = timer.project_id;
    values.description = timer.description.isEmpty() ? default_description : timer.description;
    values.billable = 1;

    const QTime last_minute(23, 59);
    std::vector<EntryValues> entries;
    for (QDate day = start.date(); day <= end.date(); day = day.addDays(1)) {
        const QTime from = day == start.date() ? QTime(start.time().hour(), start.time().minute()) : QTime(0, 0);
        const QTime to = day == end.date() ? QTime(end.time().hour(), end.time().minute()) : last_minute;
        if (to <= from)
            continue; // nothing of the run fits this day in whole minutes (it started at 23:59)
        values.work_date = date_text(day);
        values.start_time = minute_text(from);
        values.end_time = minute_text(to);
        entries.push_back(values);
    }
    if (entries.empty()) {
        // Started in the day's last minute and stopped before the next day's second minute: the minute
        // it ran is kept on the start's day, as the last minute that form can hold.
        values.work_date = date_text(start.date());
        values.start_time = QStringLiteral("23:58");
        values.end_time = QStringLiteral("23:59");
        entries.push_back(values);
    }
    return entries;
}

std::optional<QDateTime> corrected_timer_start(const QString& typed, const QDateTime& now) {
    QString time;
    try {
        time = normalize_time(typed);
    } catch (const InvalidValue&) {
        return std::nullopt;
    }
    const QTime at = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (!at.isValid())
        return std::nullopt;
    QDateTime start(now.date(), at);
    if (start > now)
        start = QDateTime(now.date().addDays(-1), at);
    return start;
}

/*
 * Turns clock readings into the stored text and back, and measures the distance between two
 * readings. The day, Monday and timestamp taken from a Clock go through its now(), so a clock set
 * by hand steers them too.
 */
#include "core/clock.h"

#include "core/dates.h"

QString Clock::timestamp() const {
    return timestamp_text(now());
}

QDate monday_of(const Clock& clock) {
    return monday_of(clock.today());
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

const Clock& system_clock() {
    static const SystemClock clock;
    return clock;
}

QString timestamp_text(const QDateTime& moment) {
    // Parts of a second are cut, not rounded: 09:05:41.900 is stored as 09:05:41.
    return date_text(moment.date()) + QLatin1Char('T') + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QDateTime> parse_timestamp(const QString& text) {
    // The pattern names no zone, so the result is in local time, which is what timestamp_text
    // writes.
    const QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

qint64 clock_seconds_between(const QDateTime& from, const QDateTime& to) {
    // The same readings taken as UTC have no gaps or repeats, so their distance is the clock faces' one.
    const QDateTime face_from(from.date(), from.time(), Qt::UTC);
    const QDateTime face_to(to.date(), to.time(), Qt::UTC);
    return face_from.secsTo(face_to);
}

#include "core/clock.h"

#include "core/dates.h"

QString Clock::timestamp() const {
    return timestamp_text(now());
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

const Clock& system_clock() {
    static const SystemClock clock;
    return clock;
}

QString timestamp_text(const QDateTime& moment) {
    return date_text(moment.date()) + QLatin1Char('T') + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

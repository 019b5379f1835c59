#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Where the program gets "now" from: the local date and time. Tests pass a clock they can set.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    QDate today() const { return now().date(); }
    // The stored timestamp form: local time to the second, "2024-06-03T09:05:41".
    QString timestamp() const;
};

// The Monday of today's week, today taken from the clock.
QDate monday_of(const Clock& clock);

// The computer's own clock.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

// The shared system clock, for callers that take the real time.
const Clock& system_clock();

// The stored timestamp form of a local date and time.
QString timestamp_text(const QDateTime& moment);
// Reads the stored timestamp form back as a local date and time; nothing for any other text.
std::optional<QDateTime> parse_timestamp(const QString& text);

// Whole seconds from one local clock reading to another as the clock faces show them, ignoring the zone:
// across a change to or from daylight saving time 01:30 to 03:30 is two hours, like the times stored for
// an entry. Negative when `to` reads earlier than `from`.
qint64 clock_seconds_between(const QDateTime& from, const QDateTime& to);

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Where the program gets "now" from: the local date and time. Tests pass a clock they can set.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    QDate today() const { return now().date(); }
    // The stored timestamp form: local time to the second, "2024-06-03T09:05:41".
    QString timestamp() const;
};

// The computer's own clock.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

// The shared system clock, for callers that take the real time.
const Clock& system_clock();

// The stored timestamp form of a local date and time.
QString timestamp_text(const QDateTime& moment);

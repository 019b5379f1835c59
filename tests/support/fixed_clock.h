#pragma once

#include "core/clock.h"

// A clock that shows whatever the test sets.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime moment = QDateTime(QDate(2024, 6, 5), QTime(10, 15, 42))) : moment_(moment) {}
    QDateTime now() const override { return moment_; }
    void set(const QDateTime& moment) { moment_ = moment; }

private:
    QDateTime moment_;
};

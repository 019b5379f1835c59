#pragma once

#include <QDate>
#include <QString>

class Clock;

// The Monday of the date's week (Monday counts 0 days back, Sunday 6). The week runs to Monday + 6 days.
QDate monday_of(const QDate& date);
// The Monday of today's week, today taken from the clock.
QDate monday_of(const Clock& clock);

// The stored form of a calendar date, "YYYY-MM-DD".
QString date_text(const QDate& date);

// True when the text is a real calendar date in the stored form, "YYYY-MM-DD" (years 0001-9999).
bool is_stored_date(const QString& text);

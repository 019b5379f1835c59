#pragma once

#include <QDate>
#include <QString>

// The Monday of the date's week (Monday counts 0 days back, Sunday 6). The week runs to Monday + 6 days.
QDate monday_of(const QDate& date);

// The stored form of a calendar date, "YYYY-MM-DD".
QString date_text(const QDate& date);

// True when the text is a real calendar date in the stored form, "YYYY-MM-DD" (years 0001-9999).
bool is_stored_date(const QString& text);

#pragma once

#include <QString>
#include <optional>

// Turns a time as the user types it ("9", "16 uur", "16h", " 9 : 30 ") into the stored form HH:MM.
// Throws InvalidValue("Ongeldige tijd") when it cannot be read or lies outside 00:00..23:59.
QString normalize_time(const QString& text);

// Whole minutes from start to end (two "H:M" texts, no range check). A range never runs past midnight:
// an end at or before the start gives 0. Throws InvalidValue when a text is not two whole numbers
// joined by one ":".
int minutes_between(const QString& start, const QString& end);

// minutes_between for stored entries: a time that cannot be read counts as 0 minutes, so a database
// written by another program never breaks a view, a total, an export or an invoice.
int safe_minutes_between(const QString& start, const QString& end);

// Reads a time of day as the companion app sends it: H:MM or HH:MM with an optional :SS (hour 0-23,
// minute and second 0-59). Gives the stored form HH:MM (seconds dropped), or nothing for any other form.
std::optional<QString> read_clock_time(const QString& text);

// "8u 30m": whole hours without leading zeros, "u ", the remaining minutes as two digits, "m".
// An absent value counts as 0.
QString format_minutes(std::optional<qint64> minutes);

// "09:00–17:30" (start, EN DASH, end).
QString time_range_text(const QString& start, const QString& end);

#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Titles of days, weeks and months in the interface language.

// The locale of the interface language: Dutch (Belgium) or English (United Kingdom).
QLocale interface_locale();
// "Week 23 · 3 – 9 juni 2024": the ISO week number and its days.
QString week_title(const QDate& monday);
// "juni 2024".
QString month_title(const QDate& first_day);
// "ma 3/6": the short day name and the day and month.
QString day_label(const QDate& day);

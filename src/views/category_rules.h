#pragma once

#include "model/entry_sums.h"
#include "store/rows.h"

#include <QString>
#include <unordered_map>
#include <vector>

class Clock;

// The colour of the badge letter on a category's colour: white, or near-black on a light colour.
QString badge_text_color(const QString& category_color);

// The colour a new category gets: the colour rotation (the primary colour in use, then blue, purple, orange
// and red) at the number of active categories modulo 5.
QString category_color(qsizetype active_count);

// A calendar week as stored date texts, Monday to Sunday, both included.
struct WeekBounds {
    QString monday;
    QString sunday;

    bool contains(const QString& work_date) const { return work_date >= monday && work_date <= sunday; }
};

// This week according to the clock.
WeekBounds current_week(const Clock& clock);

// The minutes booked per category on the days of the week: every entry counts, billable or not, billed or
// not, with or without a client. Read from the kept sums, a week costs its own days.
std::unordered_map<qint64, qint64> week_minutes_by_category(const EntrySums& sums, const WeekBounds& week);

// Where card number `index` (from 0) stands in the three-column card grid.
struct GridCell {
    int row = 0;
    int column = 0;
};
inline constexpr int CARD_COLUMNS = 3;
GridCell card_cell(int index);

// The letter on a category's badge: the name's first character, upper-cased.
QString badge_text(const QString& name);

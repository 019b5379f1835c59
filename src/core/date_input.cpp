/*
 * Reads a typed calendar date or ISO week and gives the stored date text. The two patterns are
 * tried in turn, and a text that fits the first but names no real date is refused there. Week
 * dates go on to from_week, which counts days from the Monday of week 1.
 */
#include "core/date_input.h"

#include "core/dates.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// The ISO week count of a year: 53 when 28 December falls in week 53, else 52.
int weeks_in_iso_year(int year) {
    int week_year = 0;
    // 28 December always lies in the last ISO week of its year, so its week number is the count.
    return QDate(year, 12, 28).weekNumber(&week_year);
}

std::optional<QString> from_week(int year, int week, int day) {
    if (year < 1 || week < 1 || week > weeks_in_iso_year(year) || day < 1 || day > 7)
        return std::nullopt;
    // 4 January always lies in ISO week 1.
    const QDate january4(year, 1, 4);
    // 4 January 2024 is a Thursday (4), so 1 - 4 goes three days back, to Monday 1 January.
    const QDate week1_monday = january4.addDays(1 - january4.dayOfWeek());
    const QDate date = week1_monday.addDays((week - 1) * 7 + (day - 1));
    // The last week of 9999 runs on into 10000, which four digits cannot hold: "9999-W52-6" gives
    // nothing.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return date_text(date);
}

} // namespace

std::optional<QString> parse_entry_date(const QString& text) {
    // \2 repeats what the first separator matched, even when that was nothing, so "2024-0603" is
    // refused.
    static const QRegularExpression calendar(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})(-?)([0-9]{2})\\2([0-9]{2})")));
    static const QRegularExpression week(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})(-?)W([0-9]{2})(?:\\2([1-7]))?")));

    if (const auto match = calendar.match(text); match.hasMatch()) {
        const int year = match.captured(1).toInt();
        const QDate date(year, match.captured(3).toInt(), match.captured(4).toInt());
        if (year < 1 || !date.isValid())
            return std::nullopt;
        return date_text(date);
    }
    if (const auto match = week.match(text); match.hasMatch()) {
        const int day = match.captured(4).isEmpty() ? 1 : match.captured(4).toInt();
        return from_week(match.captured(1).toInt(), match.captured(3).toInt(), day);
    }
    return std::nullopt;
}

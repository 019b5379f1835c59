#include "views/category_rules.h"

#include "core/clock.h"
#include "core/colors.h"
#include "core/dates.h"
#include "core/palette.h"
#include "core/times.h"

QString category_color(qsizetype active_count) {
    switch (active_count % 5) {
    case 0:
        return palette().TEAL;
    case 1:
        return QStringLiteral("#3b82f6");
    case 2:
        return QStringLiteral("#8b5cf6");
    case 3:
        return QStringLiteral("#e8873a");
    default:
        return QStringLiteral("#d85757");
    }
}

QString badge_text_color(const QString& category_color) {
    // The fixed colours of the rotation (and the starting categories') were chosen for white letters; any other
    // colour, such as a light primary colour a user picked, gets the letter colour that stands out on it.
    static const QStringList fixed = {QStringLiteral("#3b82f6"), QStringLiteral("#8b5cf6"), QStringLiteral("#e8873a"),
                                      QStringLiteral("#d85757")};
    if (fixed.contains(category_color, Qt::CaseInsensitive) || !valid_color(category_color))
        return QStringLiteral("#ffffff");
    return text_color_on(category_color);
}

WeekBounds current_week(const Clock& clock) {
    const QDate monday = monday_of(clock);
    return {date_text(monday), date_text(monday.addDays(6))};
}

std::unordered_map<qint64, qint64> week_minutes_by_category(const EntrySums& sums, const WeekBounds& week) {
    std::unordered_map<qint64, qint64> minutes;
    sums.each_day(week.monday, week.sunday, [&](const QString&, const DaySums& day) {
        for (const DaySums::Category& category : day.categories)
            minutes[category.project_id] += category.sum.minutes;
    });
    return minutes;
}

GridCell card_cell(int index) {
    return {index / CARD_COLUMNS, index % CARD_COLUMNS};
}

QString badge_text(const QString& name) {
    if (name.isEmpty())
        return QString();
    // A character outside the basic plane takes two UTF-16 units; never split it.
    const qsizetype length = name.size() > 1 && name[0].isHighSurrogate() && name[1].isLowSurrogate() ? 2 : 1;
    return name.left(length).toUpper();
}

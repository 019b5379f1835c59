/*
 * Builds the titles of days, weeks and months. Names of days and months come from a locale chosen
 * anew at each call from the interface language, not from the computer's own settings.
 */
#include "core/period_titles.h"

#include "core/language.h"

QLocale interface_locale() {
    return app_language() == QLatin1String("en") ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                                 : QLocale(QLocale::Dutch, QLocale::Belgium);
}

namespace {

QLocale locale() {
    return interface_locale();
}

} // namespace

QString week_title(const QDate& monday) {
    const QDate sunday = monday.addDays(6);
    const QLocale here = locale();
    QString days;
    // The first day leaves out what it shares with the last: "3 – 9 juni 2024", "27 mei – 2 juni
    // 2024", and both years when the week crosses New Year. Comparing months alone is enough, as
    // days six apart cannot share a month in different years.
    if (monday.month() == sunday.month())
        days = QStringLiteral("%1 – %2").arg(monday.day()).arg(here.toString(sunday, QStringLiteral("d MMMM yyyy")));
    else if (monday.year() == sunday.year())
        days = QStringLiteral("%1 – %2").arg(here.toString(monday, QStringLiteral("d MMMM")),
                                             here.toString(sunday, QStringLiteral("d MMMM yyyy")));
    else
        days = QStringLiteral("%1 – %2").arg(here.toString(monday, QStringLiteral("d MMMM yyyy")),
                                             here.toString(sunday, QStringLiteral("d MMMM yyyy")));
    // The ISO week can belong to the next year: Monday 30 December 2024 gives week 1.
    return QStringLiteral("Week %1 · %2").arg(monday.weekNumber()).arg(days);
}

QString month_title(const QDate& first_day) {
    return locale().toString(first_day, QStringLiteral("MMMM yyyy"));
}

QString day_label(const QDate& day) {
    const QLocale here = locale();
    QString name = here.dayName(day.dayOfWeek(), QLocale::ShortFormat);
    // A short name that ends in a full stop loses it, so "ma." and "ma" give the same label.
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return QStringLiteral("%1 %2/%3").arg(name).arg(day.day()).arg(day.month());
}

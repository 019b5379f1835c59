/*
 * Finds the Monday of a week, and writes and checks the stored date text.
 */
#include "core/dates.h"

QDate monday_of(const QDate& date) {
    return date.addDays(-(date.dayOfWeek() - 1));
}

QString date_text(const QDate& date) {
    // The padding to fixed widths makes stored dates sort as text in date order.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool is_stored_date(const QString& text) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    // The digits are checked one by one because toInt also takes a sign: "2024-+6-03" would
    // otherwise pass as 3 June.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
    }
    const int year = QStringView(text).left(4).toInt();
    const QDate date(year, QStringView(text).mid(5, 2).toInt(), QStringView(text).mid(8, 2).toInt());
    return year >= 1 && date.isValid();
}

/*
 * Converts clock times between text and minute counts. read_whole_number reads one side of a colon
 * for both normalize_time and clock_minutes, while read_clock_time matches a stricter pattern of
 * its own. clock_minutes feeds the two duration functions, which part ways when a text cannot be
 * read: minutes_between throws, safe_minutes_between gives 0.
 */
#include "core/times.h"

#include "core/invalid_value.h"

#include <QList>
#include <QRegularExpression>
#include <limits>

namespace {

// Values beyond this are refused rather than risking overflow; no real time comes near it.
constexpr qint64 LARGEST_PART = 1'000'000'000'000LL;

// A whole decimal number: white space around it and one leading "+" or "-" allowed, nothing else.
std::optional<qint64> read_whole_number(QStringView text) {
    // White space goes before the sign is looked at, so "- 5" fails on its inner space and "+-5"
    // on its second sign. A lone sign leaves nothing and is refused below.
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    // Works on code points, so decimal digits of any script count, also those stored as surrogate
    // pairs. The limit is tested after each digit: value is at most LARGEST_PART before it is
    // multiplied by 10, which stays far inside 64 bits.
    for (const char32_t code_point : text.toUcs4()) {
        if (QChar::category(code_point) != QChar::Number_DecimalDigit)
            return std::nullopt;
        value = value * 10 + QChar::digitValue(code_point);
        if (value > LARGEST_PART)
            return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

QString normalize_time(const QString& text) {
    QString value = text.trimmed().toLower();
    // The unit is reduced to a trailing "u", which is then cut: "16 uur" becomes "16u", then "16",
    // then "16:00".
    value.replace(QStringLiteral(" uur"), QStringLiteral("u"));
    value.replace(QLatin1Char('h'), QLatin1Char('u'));
    if (value.endsWith(QLatin1Char('u')))
        value.chop(1);
    if (!value.contains(QLatin1Char(':')))
        value += QStringLiteral(":00");
    // Only the first colon splits; a second one lands in the minute part and makes it unreadable.
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    const auto hour = read_whole_number(QStringView(value).left(colon));
    const auto minute = read_whole_number(QStringView(value).mid(colon + 1));
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        throw InvalidValue(QStringLiteral("Ongeldige tijd"));
    return QStringLiteral("%1:%2").arg(*hour, 2, 10, QLatin1Char('0')).arg(*minute, 2, 10, QLatin1Char('0'));
}

namespace {

// Minutes since midnight of "H:M" (no range check), or nothing when the text is not two whole numbers
// joined by one ":". The stored form "HH:MM" is read without allocating, since the views sum durations
// over every entry.
std::optional<qint64> clock_minutes(const QString& text) {
    if (text.size() == 5 && text[2] == u':') {
        const auto digit = [&text](int i) { return text[i].unicode() - u'0'; };
        bool plain = true;
        for (int i : {0, 1, 3, 4})
            plain = plain && text[i] >= u'0' && text[i] <= u'9';
        // "09:30" gives (0 * 10 + 9) * 60 + 30 = 570. " 9:30" also has five characters, but its
        // space sends it to the slower path below, with the same result.
        if (plain)
            return (digit(0) * 10 + digit(1)) * 60 + digit(3) * 10 + digit(4);
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0 || text.indexOf(QLatin1Char(':'), colon + 1) >= 0)
        return std::nullopt;
    const auto hour = read_whole_number(QStringView(text).left(colon));
    const auto minute = read_whole_number(QStringView(text).mid(colon + 1));
    if (!hour || !minute)
        return std::nullopt;
    return *hour * 60 + *minute;
}

} // namespace

int minutes_between(const QString& start, const QString& end) {
    auto to_minutes = [](const QString& text) {
        const std::optional<qint64> minutes = clock_minutes(text);
        if (!minutes)
            throw InvalidValue(QStringLiteral("Ongeldige tijd: %1").arg(text));
        return *minutes;
    };
    const qint64 minutes = to_minutes(end) - to_minutes(start);
    // Hours are not range-checked, so the difference is held in 64 bits and tested before it is
    // narrowed to int.
    if (minutes > std::numeric_limits<int>::max())
        throw InvalidValue(QStringLiteral("Duur te groot"));
    return minutes < 0 ? 0 : static_cast<int>(minutes);
}

int safe_minutes_between(const QString& start, const QString& end) {
    const std::optional<qint64> from = clock_minutes(start);
    const std::optional<qint64> to = clock_minutes(end);
    if (!from || !to)
        return 0;
    const qint64 minutes = *to - *from;
    // A difference too large for int gives 0 here, where minutes_between throws.
    return minutes <= 0 || minutes > std::numeric_limits<int>::max() ? 0 : static_cast<int>(minutes);
}

std::optional<QString> read_clock_time(const QString& text) {
    // The anchored pattern must cover the whole text and takes ASCII digits only. Each group holds
    // at most two digits, so the toInt calls below cannot fail.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?")));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

QString format_minutes(std::optional<qint64> minutes) {
    const qint64 value = minutes.value_or(0);
    // Floor division, so that the minutes part is always 0..59.
    qint64 hours = value / 60;
    qint64 rest = value % 60;
    // -90 divides to -1 with rest -30; the correction makes that -2 and 30, shown as "-2u 30m".
    if (rest < 0) {
        rest += 60;
        hours -= 1;
    }
    return QStringLiteral("%1u %2m").arg(hours).arg(rest, 2, 10, QLatin1Char('0'));
}

QString time_range_text(const QString& start, const QString& end) {
    return start + QChar(0x2013) + end;
}

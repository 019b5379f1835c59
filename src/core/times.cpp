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
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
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
    value.replace(QStringLiteral(" uur"), QStringLiteral("u"));
    value.replace(QLatin1Char('h'), QLatin1Char('u'));
    if (value.endsWith(QLatin1Char('u')))
        value.chop(1);
    if (!value.contains(QLatin1Char(':')))
        value += QStringLiteral(":00");
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    const auto hour = read_whole_number(QStringView(value).left(colon));
    const auto minute = read_whole_number(QStringView(value).mid(colon + 1));
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59)
        throw InvalidValue(QStringLiteral("Ongeldige tijd"));
    return QStringLiteral("%1:%2").arg(*hour, 2, 10, QLatin1Char('0')).arg(*minute, 2, 10, QLatin1Char('0'));
}

int minutes_between(const QString& start, const QString& end) {
    auto to_minutes = [](const QString& text) {
        const QStringList parts = text.split(QLatin1Char(':'));
        std::optional<qint64> hour, minute;
        if (parts.size() == 2) {
            hour = read_whole_number(parts[0]);
            minute = read_whole_number(parts[1]);
        }
        if (!hour || !minute)
            throw InvalidValue(QStringLiteral("Ongeldige tijd: %1").arg(text));
        return *hour * 60 + *minute;
    };
    const qint64 minutes = to_minutes(end) - to_minutes(start);
    if (minutes > std::numeric_limits<int>::max())
        throw InvalidValue(QStringLiteral("Duur te groot"));
    return minutes < 0 ? 0 : static_cast<int>(minutes);
}

int safe_minutes_between(const QString& start, const QString& end) {
    try {
        return minutes_between(start, end);
    } catch (const InvalidValue&) {
        return 0;
    }
}

std::optional<QString> read_clock_time(const QString& text) {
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
    if (rest < 0) {
        rest += 60;
        hours -= 1;
    }
    return QStringLiteral("%1u %2m").arg(hours).arg(rest, 2, 10, QLatin1Char('0'));
}

QString time_range_text(const QString& start, const QString& end) { return start + QChar(0x2013) + end; }

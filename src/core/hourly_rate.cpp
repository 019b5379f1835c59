#include "core/hourly_rate.h"

#include <limits>

namespace {

bool is_digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The largest magnitude a qint64 can hold with the given sign: 2^63 - 1, or 2^63 for a negative value.
quint64 magnitude_limit(bool negative) {
    const quint64 max = static_cast<quint64>(std::numeric_limits<qint64>::max());
    return negative ? max + 1 : max;
}

// value * 10 + digit, or nothing when it passes the limit.
std::optional<quint64> append_digit(quint64 value, int digit, quint64 limit) {
    if (value > (limit - static_cast<quint64>(digit)) / 10)
        return std::nullopt;
    return value * 10 + static_cast<quint64>(digit);
}

} // namespace

std::optional<qint64> parse_hourly_rate(const QString& typed) {
    QString text = typed.trimmed();
    text.remove(QChar(0x20AC)); // the euro sign
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.isEmpty())
        return 0;

    // Sign, then the digits of the number without its point; `fraction` counts the digits after the point.
    qsizetype at = 0;
    bool negative = false;
    if (text[at] == u'+' || text[at] == u'-') {
        negative = text[at] == u'-';
        ++at;
    }
    QString digits;
    qint64 fraction = 0;
    bool point = false;
    for (; at < text.size() && (is_digit(text[at]) || text[at] == u'.'); ++at) {
        if (text[at] == u'.') {
            if (point)
                return std::nullopt;
            point = true;
        } else {
            digits += text[at];
            if (point)
                ++fraction;
        }
    }
    if (digits.isEmpty())
        return std::nullopt;

    // The exponent. Its value is held only up to a bound far beyond any rate that fits: past it, a non-zero
    // number cannot fit and a zero stays zero, so the exact value no longer matters.
    constexpr qint64 EXPONENT_BOUND = 1'000'000'000'000;
    qint64 exponent = 0;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        ++at;
        bool exponent_negative = false;
        if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
            exponent_negative = text[at] == u'-';
            ++at;
        }
        const qsizetype first = at;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            if (exponent < EXPONENT_BOUND)
                exponent = exponent * 10 + text[at].digitValue();
        }
        if (at == first)
            return std::nullopt;
        if (exponent_negative)
            exponent = -exponent;
    }
    if (at != text.size())
        return std::nullopt;

    // Leading zeros carry nothing; a number of zeros alone is 0 cents whatever its exponent or sign.
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == u'0')
        ++lead;
    digits.remove(0, lead);
    if (digits.isEmpty())
        return 0;

    // The amount is digits × 10^(exponent - fraction) euro, so the cents are digits × 10^shift.
    const qint64 shift = exponent - fraction + 2;
    const quint64 limit = magnitude_limit(negative);
    quint64 cents = 0;
    const qint64 count = digits.size();
    const qint64 kept = shift >= 0 ? count : count + shift; // digits before the cent point
    for (qint64 i = 0; i < kept; ++i) {
        const auto next = append_digit(cents, digits[i].digitValue(), limit);
        if (!next)
            return std::nullopt;
        cents = *next;
    }
    if (shift > 0) {
        for (qint64 i = 0; i < shift; ++i) {
            const auto next = append_digit(cents, 0, limit);
            if (!next)
                return std::nullopt;
            cents = *next;
        }
    } else if (kept >= 0 && kept < count && digits[kept].digitValue() >= 5) {
        // The first dropped digit decides: from half a cent on, the magnitude goes up (away from zero).
        if (cents == limit)
            return std::nullopt;
        ++cents;
    }

    if (negative)
        return cents == 0 ? 0 : static_cast<qint64>(0 - cents);
    return static_cast<qint64>(cents);
}

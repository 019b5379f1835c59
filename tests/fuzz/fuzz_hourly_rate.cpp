// libFuzzer target for the hourly rate typed in the client dialog. The input is read as UTF-8.
//
// Besides not crashing, every answer is compared with a plain reference: the same clean-up of the text
// (trim, drop "€" and blanks, comma to point), a regular expression for the number, and exact arithmetic
// in 128 bits for the rounding to cents, half away from zero. Numbers too long for 128 bits are left to the
// parser alone; for those only the round trip of its answer is checked.
#include "core/hourly_rate.h"
#include "fuzz_check.h"

#include <QRegularExpression>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

using u128 = unsigned __int128;

// What the reference can say: the cents (or nothing when they do not fit or the text is no number), or that
// the number lies beyond what it computes.
struct Reference {
    bool known = false;
    std::optional<qint64> cents;
};

u128 power_of_ten(int exponent) {
    u128 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

Reference reference_rate(const QString& typed) {
    QString text = typed.trimmed();
    text.remove(QChar(0x20AC));
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.isEmpty())
        return {true, 0};

    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?")));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch() || match.captured(2).size() + match.captured(3).size() == 0)
        return {true, std::nullopt};

    const bool negative = match.captured(1) == QLatin1String("-");
    QString digits = match.captured(2) + match.captured(3);
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return {true, 0};
    QString exponent_text = match.captured(4);
    const bool exponent_negative = exponent_text.startsWith(QLatin1Char('-'));
    if (exponent_text.startsWith(QLatin1Char('+')) || exponent_negative)
        exponent_text.remove(0, 1);
    while (exponent_text.startsWith(QLatin1Char('0')))
        exponent_text.remove(0, 1);
    if (digits.size() > 36 || exponent_text.size() > 9)
        return {};

    u128 mantissa = 0;
    for (const QChar digit : digits)
        mantissa = mantissa * 10 + static_cast<u128>(digit.unicode() - u'0');
    const qint64 exponent = (exponent_negative ? -1 : 1) * (exponent_text.isEmpty() ? 0 : exponent_text.toLongLong());
    const qint64 scale = exponent - match.captured(3).size() + 2;

    const u128 limit = static_cast<u128>(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    u128 cents = 0;
    if (scale >= 0) {
        // A mantissa of at least 1 times 10^19 or more is past any 64-bit amount.
        if (scale > 19)
            return {true, std::nullopt};
        const u128 factor = power_of_ten(static_cast<int>(scale));
        if (mantissa > limit / factor)
            return {true, std::nullopt};
        cents = mantissa * factor;
    } else if (scale <= -38) {
        cents = 0; // the mantissa is below 10^36, far under half of 10^38
    } else {
        const u128 divisor = power_of_ten(static_cast<int>(-scale));
        cents = mantissa / divisor;
        if (2 * (mantissa % divisor) >= divisor)
            ++cents;
    }
    if (cents > limit)
        return {true, std::nullopt};
    if (cents == 0)
        return {true, 0};
    return {true, negative ? static_cast<qint64>(0 - static_cast<std::uint64_t>(cents)) : static_cast<qint64>(cents)};
}

// The cents written back as the user could type them: euros, a comma and two digits.
QString typed_form(qint64 cents) {
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    return QStringLiteral("%1€ %2,%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<qint64> rate = parse_hourly_rate(typed);

    const Reference reference = reference_rate(typed);
    if (reference.known)
        expect(rate == reference.cents, "the rate agrees with the reference");
    if (rate) {
        expect(parse_hourly_rate(typed_form(*rate)) == rate, "the rate written as euros and cents reads back");
    }
    return 0;
}

/*
 * Writes a double as its shortest round-trip text. The digits and exponent come from the
 * scientific form, and within the plain range the decimal point is then put in its place by hand.
 * Infinities and NaN get fixed words before that, as they have no exponent to read.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

QString double_text(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("nan") : (value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
    char buffer[64];
    // Scientific form of the shortest round-trip digits: "-d.ddde+XX".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const std::size_t e = scientific.find('e');
    const int exponent = std::stoi(scientific.substr(e + 1));
    if (exponent < -4 || exponent >= 16)
        return QString::fromStdString(scientific);

    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    std::string text = negative ? "-" : "";
    if (exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        // 1250 arrives as "1.25e+03": digits "125" and four whole places, so one zero is added to
        // give "1250.0".
        if (digits.size() <= whole) {
            text += digits + std::string(whole - digits.size(), '0') + ".0";
        } else {
            text += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
        // "1.5e-04" needs three zeros after the point before its digits: "0.00015".
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return QString::fromStdString(text);
}

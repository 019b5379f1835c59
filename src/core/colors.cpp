/*
 * Checks, blends and measures colours written as "#rrggbb". Blending and luminance read their
 * digits through channel(), which checks nothing, so a colour has to pass valid_color first.
 * Luminance feeds the contrast ratio, and that ratio picks the text colour for a background.
 */
#include "core/colors.h"

#include <cmath>

namespace {
bool is_hex_digit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Index 0 is red, 1 green, 2 blue: index 1 reads the two digits from position 3. Digits that
// cannot be read count as 0.
int channel(const QString& color, int index) {
    return QStringView(color).mid(1 + 2 * index, 2).toInt(nullptr, 16);
}
} // namespace

bool valid_color(const QString& value) {
    if (value.size() != 7 || value.at(0) != QLatin1Char('#'))
        return false;
    for (int i = 1; i < 7; ++i) {
        if (!is_hex_digit(value.at(i)))
            return false;
    }
    return true;
}

QString mix_color(const QString& first, const QString& second, double share) {
    const double keep = 1.0 - share;
    QString result = QStringLiteral("#");
    for (int i = 0; i < 3; ++i) {
        // Blending "#0f766e" with black by 0.22 gives 11.7, 92.04 and 85.8, rounded to 12, 92 and
        // 86: "#0c5c56".
        const double mixed = channel(first, i) * keep + channel(second, i) * share;
        // std::nearbyint follows the default rounding mode: to nearest, ties to even.
        const int value = static_cast<int>(std::nearbyint(mixed));
        result += QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return result;
}

double relative_luminance(const QString& color) {
    double weighted = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double value = channel(color, i) / 255.0;
        // Undoes the sRGB curve, as the weights hold only for linear light; channel values up to
        // 10 lie on its straight part.
        const double linear = value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        weighted += weights[i] * linear;
    }
    return weighted;
}

double contrast_ratio(const QString& first, const QString& second) {
    const double a = relative_luminance(first);
    const double b = relative_luminance(second);
    // The 0.05 also keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString text_color_on(const QString& background) {
    return contrast_ratio(background, QStringLiteral("#ffffff")) >= 3.0 ? QStringLiteral("#ffffff") : DARK_TEXT;
}

#include "core/colors.h"

#include <cmath>

namespace {
bool is_hex_digit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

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
        const double mixed = channel(first, i) * keep + channel(second, i) * share;
        // std::nearbyint follows the default rounding mode: to nearest, ties to even.
        const int value = static_cast<int>(std::nearbyint(mixed));
        result += QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return result;
}

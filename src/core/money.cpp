#include "core/money.h"

QString amount_text(qint64 cents) {
    // Work on the magnitude as unsigned so that even the smallest 64-bit value has a text.
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString money_text(qint64 cents) {
    return QStringLiteral("\u20ac ") + amount_text(cents);
}

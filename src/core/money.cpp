#include "core/money.h"

QString hundredths_text(qint64 hundredths, QChar point) {
    // Work on the magnitude as unsigned so that even the smallest 64-bit value has a text.
    const quint64 magnitude = hundredths < 0 ? 0 - static_cast<quint64>(hundredths) : static_cast<quint64>(hundredths);
    return QStringLiteral("%1%2%3%4")
        .arg(hundredths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(point)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString amount_text(qint64 cents) {
    return hundredths_text(cents, QLatin1Char(','));
}

QString money_text(qint64 cents) {
    return QStringLiteral("\u20ac ") + amount_text(cents);
}

#pragma once

#include <QString>

// The mark shown in a table cell whose value is empty or absent: an EM DASH alone.
inline const QString MISSING_MARK = QStringLiteral("\u2014");

// A count of hundredths written with two decimals after `point`, no thousands separator ("-0.05").
QString hundredths_text(qint64 hundredths, QChar point);

// "1250,00": euros with two decimals and a decimal comma, no thousands separator.
QString amount_text(qint64 cents);

// "€ 65,00": the euro sign, one blank, the amount text.
QString money_text(qint64 cents);

#pragma once

#include <QString>
#include <optional>

// Reads an hourly rate as the user types it in the client dialog ("65", "€ 65,50", "65.5", "1e2") and gives
// it in whole cents. The text is trimmed, every "€" and every blank is dropped and a decimal comma becomes a
// point; what is left must be an exact decimal number: an optional sign, digits with at most one point and
// an optional exponent (e or E and a signed whole number). The amount is rounded to whole cents with halves
// going away from zero ("65,005" gives 6501, "-0,005" gives -1). An empty text is a rate of 0.
//
// Nothing when the text is not such a number ("1.000,50", "inf", "nan", "12a") or when its cents do not fit
// in a signed 64-bit integer. A negative result is given as it is: the caller refuses it with its own text.
std::optional<qint64> parse_hourly_rate(const QString& typed);

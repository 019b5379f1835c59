#pragma once

#include <QString>

// True for "#rrggbb" with six hexadecimal digits in either case.
bool valid_color(const QString& value);

// Blends `second` into `first` by `share` (0..1), channel by channel, rounding half to even.
// Both colours must pass valid_color. Gives "#rrggbb" in lower case.
QString mix_color(const QString& first, const QString& second, double share);

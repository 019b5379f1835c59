#pragma once

#include <QString>

// True for "#rrggbb" with six hexadecimal digits in either case.
bool valid_color(const QString& value);

// Blends `second` into `first` by `share` (0..1), channel by channel, rounding half to even.
// Both colours must pass valid_color. Gives "#rrggbb" in lower case.
QString mix_color(const QString& first, const QString& second, double share);

// WCAG 2 relative luminance of a colour that passes valid_color: 0 for black, 1 for white.
double relative_luminance(const QString& color);

// WCAG 2 contrast ratio of two colours, from 1 (the same luminance) to 21 (black on white).
double contrast_ratio(const QString& first, const QString& second);

// The near-black text colour used where white would not stand out (the palette's INK).
inline const QString DARK_TEXT = QStringLiteral("#17302d");

// The text colour for a background the user chose: white while white reaches a contrast of 3:1 on it
// (WCAG's level for bold and large text, which every built-in theme colour reaches), else near-black.
QString text_color_on(const QString& background);

#pragma once

#include <QByteArray>
#include <QStringView>
#include <optional>

// Lenient base64 decoding as the hours message needs it: both the standard and the URL-safe alphabet at once
// ("-" and "+" are 62, "_" and "/" are 63), every character that is neither a data character nor "=" skipped,
// and the bits left over after the last whole byte dropped.
//
// The word is refused when the number of data characters leaves a remainder of 1 after division by 4, when
// it leaves 2 without at least two "=" after the last data character, or 3 without at least one. An "=" that
// stands before further data characters is skipped like any other non-data character.
std::optional<QByteArray> decode_lenient_base64(QStringView word);

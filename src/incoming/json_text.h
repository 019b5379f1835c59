#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <optional>

// Strict JSON reading and writing for the hours formats.
//
// Qt's JSON reader is lenient in places (".5", "1.", unknown escapes, raw control characters in strings,
// a leading byte-order mark) and refuses a bare number or string at the top level. These helpers accept
// exactly the JSON of RFC 8259, any value at the top level, and leave the building of values to Qt, which
// keeps the later of two equal keys.

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool is_utf8(QByteArrayView bytes);

// The one JSON value of the text, or nothing when the text is not strict JSON (a byte-order mark included),
// nests deeper than Qt reads, or holds a number outside the range of a double. A whole number that does not
// fit 64 bits always comes back as a double of magnitude 2^63 or more, never rounded into the 64-bit range.
std::optional<QJsonValue> parse_strict_json(QByteArrayView text);

// The value as compact JSON in UTF-8. Non-ASCII characters are written as themselves; an unpaired surrogate
// is written as its \u escape, so that it reads back as the same text. Numbers that Qt holds as whole numbers
// are written as digits and all others with a decimal point or an exponent, so every number reads back with
// the same value and kind.
QByteArray write_json(const QJsonValue& value);

// The number as a 64-bit whole number when Qt holds it as one: a JSON integer that fits 64 bits. Nothing for
// fractions, for integers that Qt had to keep as doubles, and for values that are not numbers.
std::optional<qint64> json_integer(const QJsonValue& value);

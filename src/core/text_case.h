#pragma once

#include <QString>

// Full Unicode lower-casing: every character's full lower-case mapping (one character may become two,
// "İ" becomes "i̇"), with the one rule that depends on the surrounding text: a capital sigma at the end of
// a word becomes the final sigma "ς", elsewhere "σ" ("ΟΔΟΣ" → "οδος"). Language-specific rules
// (Turkish dotless i, Lithuanian dots) are not applied: the program has no per-text language.
QString full_lower(const QString& text);

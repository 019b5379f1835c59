#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// How a typed client name is matched against the known ones, for the suggestions under the client field and
// for the question whether a new name is a slip of the keyboard.

// The name as compared: case folded, accents dropped ("é" → "e"), blanks around and between words as one.
QString folded_name(const QString& name);
// The same with no blanks at all ("Bakkerij Peeters" and "bakkerijpeeters" compare equal).
QString folded_name_without_blanks(const QString& name);

// The names that contain the typed text (folded), best first: the same name, then names that start with it,
// then names with a word that starts with it, then the rest; alike ones by name. At most `limit`.
// Nothing for an empty text.
QStringList suggested_names(const QStringList& names, const QString& typed, int limit = 8);

// Whether the typed name is one of `names` as the store matches a client (letter case of A-Z ignored).
bool is_known_name(const QStringList& names, const QString& typed);

// For a typed name that is no client yet: the known name it may have been meant as, when the two are equal
// once case, accents and blanks are ignored, or one or two letters apart (an added, dropped, changed or
// swapped letter; two only for names of six letters or more, none for names under three). The closest one;
// nothing when none is that close.
std::optional<QString> near_name(const QStringList& names, const QString& typed);

#pragma once

#include <QString>

// The interface language is one process-wide value: "nl" (the default) or "en". It is set once at start-up,
// before any window text is built, and stays fixed while the program runs.
QString app_language();
void set_app_language(const QString& language);

// Gives the English text when the interface language is exactly "en", else the Dutch text.
QString T(const QString& nl, const QString& en);

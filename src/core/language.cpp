/*
 * Keeps the interface language in one function-local value, created as "nl" on first use, which
 * T() reads at each call.
 */
#include "core/language.h"

namespace {
QString& language_value() {
    static QString value = QStringLiteral("nl");
    return value;
}
} // namespace

QString app_language() {
    return language_value();
}

void set_app_language(const QString& language) {
    language_value() = language;
}

QString T(const QString& nl, const QString& en) {
    return language_value() == QLatin1String("en") ? en : nl;
}

/*
 * Turns the typed texts of the client form into values to store or a single message, without
 * touching widgets or the database. check_customer_form fills its result step by step and returns
 * at the first failure, so the form inside it is complete only when ok() is true.
 */
#include "views/customer_form.h"

#include "core/hourly_rate.h"
#include "core/language.h"

bool acceptable_email(const QString& email) {
    if (email.isEmpty())
        return true;
    const qsizetype at = email.lastIndexOf(QLatin1Char('@'));
    return at >= 0 && email.mid(at + 1).contains(QLatin1Char('.'));
}

QString stored_vat_number(const QString& typed) {
    QString vat = typed.trimmed().toUpper();
    // Inner spaces go too: " nl 123.b01 " becomes "NL123.B01".
    vat.remove(QLatin1Char(' '));
    return vat;
}

CustomerFormCheck check_customer_form(const QString& name, const QString& vat_number, const QString& email,
                                      const QString& rate) {
    CustomerFormCheck check;
    check.form.name = name.trimmed();
    if (check.form.name.isEmpty()) {
        check.error = T(QStringLiteral("Vul een klantnaam in."), QStringLiteral("Enter a client name."));
        return check;
    }
    check.form.email = email.trimmed();
    if (!acceptable_email(check.form.email)) {
        check.error = T(QStringLiteral("Controleer het e-mailadres."), QStringLiteral("Check the email address."));
        return check;
    }
    // Unreadable input gives no value, while a negative rate does give one, which lets it have its
    // own message below.
    const std::optional<qint64> cents = parse_hourly_rate(rate);
    if (!cents) {
        check.error = T(QStringLiteral("Vul een geldig uurtarief in, bijvoorbeeld 65,00."),
                        QStringLiteral("Enter a valid hourly rate, for example 65.00."));
        return check;
    }
    if (*cents < 0) {
        check.error = T(QStringLiteral("Het uurtarief kan niet negatief zijn."),
                        QStringLiteral("The hourly rate cannot be negative."));
        return check;
    }
    check.form.hourly_rate_cents = *cents;
    // The VAT number is only normalised, never refused, so it needs no message.
    check.form.vat_number = stored_vat_number(vat_number);
    return check;
}

QString duplicate_customer_message() {
    return T(QStringLiteral("Deze klant bestaat al."), QStringLiteral("This client already exists."));
}

QString delete_customer_question(const QString& name, int entry_count) {
    QString detail;
    if (entry_count > 0) {
        detail = QStringLiteral("\n\n") + T(QStringLiteral("De %1 bestaande registratie(s) blijven bewaard."),
                                            QStringLiteral("The %1 existing entry or entries will be retained."))
                                              .arg(entry_count);
    }
    // Both texts go into one arg() call, which fills the places in a single pass: a client name
    // containing "%2" stays as typed. Without entries the detail is empty and %2 simply
    // disappears.
    return T(QStringLiteral("Klant \u201c%1\u201d verwijderen?%2"), QStringLiteral("Delete client \u201c%1\u201d?%2"))
        .arg(name, detail);
}

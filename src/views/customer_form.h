#pragma once

#include <QString>

// What the client dialog writes once its checks pass.
struct CustomerForm {
    QString name;
    QString vat_number;
    QString email;
    qint64 hourly_rate_cents = 0;
};

// The outcome of checking the client dialog: the values to store, or the message for the dialog's error line.
struct CustomerFormCheck {
    CustomerForm form;
    QString error; // empty when the input can be stored

    bool ok() const { return error.isEmpty(); }
};

// Checks the four fields of the client dialog in the order the user reads the messages: name, e-mail,
// hourly rate, negative rate. The first failing check decides. On success the name and e-mail are trimmed
// and the VAT number is trimmed, upper-cased and stripped of blanks (dots and hyphens stay).
CustomerFormCheck check_customer_form(const QString& name, const QString& vat_number, const QString& email,
                                      const QString& rate);

// An e-mail address is acceptable when empty, or when it holds an "@" and the part after the last "@"
// holds a ".". Nothing is asked of the part before it.
bool acceptable_email(const QString& email);

// The stored form of a typed VAT number: trimmed, upper-cased, every blank removed.
QString stored_vat_number(const QString& typed);

// The message shown when a client name is already taken (also by a deactivated client).
QString duplicate_customer_message();

// The question asked before a client is deleted; with entries it says that they are kept.
QString delete_customer_question(const QString& name, int entry_count);

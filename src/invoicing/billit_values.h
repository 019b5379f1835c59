#pragma once

#include <QString>
#include <stdexcept>

// The two Billit credentials as they are sent: the party id (digits) and the API key, both without
// surrounding white space.
struct BillitCredentials {
    QString party_id;
    QString api_key;
};

// The credentials typed in the connections view cannot be used. message() is the text to show.
class InvalidBillitValues : public std::runtime_error {
public:
    explicit InvalidBillitValues(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Checks the typed party id and API key and gives them without surrounding white space. The party id must
// consist of digits only, where a digit is any character whose Unicode numeric type is Decimal or Digit (the
// digits of every script, superscript and circled digits too). The party id is checked first, so with both
// fields empty only its message is given. Throws InvalidBillitValues.
BillitCredentials billit_values(const QString& party_id_text, const QString& api_key_text);

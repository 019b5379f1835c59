#include "invoicing/billit_values.h"

#include <QList>

namespace {

// Unicode numeric type Decimal or Digit. Qt keeps a digit value exactly for those characters; characters of
// numeric type Numeric (fractions, Roman numerals) have none.
bool is_digit(char32_t code_point) {
    return QChar::digitValue(code_point) >= 0;
}

bool is_party_id(const QString& text) {
    if (text.isEmpty() || !text.isValidUtf16())
        return false;
    for (const char32_t code_point : text.toUcs4()) {
        if (!is_digit(code_point))
            return false;
    }
    return true;
}

} // namespace

BillitCredentials billit_values(const QString& party_id_text, const QString& api_key_text) {
    BillitCredentials credentials{party_id_text.trimmed(), api_key_text.trimmed()};
    if (!is_party_id(credentials.party_id))
        throw InvalidBillitValues(QStringLiteral("Vul een geldig numeriek PartyID in."));
    if (credentials.api_key.isEmpty())
        throw InvalidBillitValues(QStringLiteral("Vul je Billit API-sleutel in."));
    return credentials;
}

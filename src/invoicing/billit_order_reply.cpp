#include "invoicing/billit_order_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace {

constexpr qsizetype DETAILS_LENGTH = 500;

QString coupling_failed(const QString& error) {
    return QStringLiteral("De Billit-koppeling is mislukt.\n") + error;
}

BillitOrderOutcome failure(const QString& message) {
    return BillitOrderOutcome{std::nullopt, message};
}

// The first `count` characters, counting a surrogate pair as one character.
QString first_characters(const QString& text, qsizetype count) {
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count && end < text.size(); ++taken) {
        const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// A string holding an optionally signed decimal whole number, white space around it allowed.
std::optional<qint64> whole_number_text(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-'))) {
        negative = trimmed[i] == QLatin1Char('-');
        ++i;
    }
    if (i == trimmed.size())
        return std::nullopt;
    // Accumulate the magnitude up to 2^63, the magnitude of the smallest 64-bit value.
    constexpr quint64 limit = static_cast<quint64>(std::numeric_limits<qint64>::max()) + 1;
    quint64 magnitude = 0;
    for (; i < trimmed.size(); ++i) {
        const char16_t unit = trimmed[i].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const quint64 digit = unit - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative && magnitude == limit)
        return std::nullopt;
    return negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
}

// A JSON number or string as a whole number; a fraction is cut toward zero.
std::optional<qint64> whole_number(const QJsonValue& value) {
    if (value.isString())
        return whole_number_text(value.toString());
    if (!value.isDouble())
        return std::nullopt; // null, true/false, arrays and objects are no order id
    // The parser keeps integers exactly as 64-bit values; toInteger gives them (and whole doubles in range)
    // unchanged, and falls back on its default otherwise: two defaults tell the cases apart.
    const qint64 exact = value.toInteger(0);
    if (exact == value.toInteger(1))
        return exact;
    const double cut = std::trunc(value.toDouble());
    // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
    if (!(cut >= -9223372036854775808.0 && cut < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(cut);
}

// Parses one JSON value of any kind, a bare number or string included: the text wrapped in brackets must
// be an array of exactly one element. Anything left after that value makes the text invalid.
std::optional<QJsonValue> parse_json_value(const QString& text) {
    // The parser would skip a byte-order mark; in the middle of a decoded text it is no JSON.
    if (text.startsWith(QChar(0xFEFF)))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

} // namespace

QString decode_utf8(const QByteArray& bytes, bool* well_formed) {
    QString text;
    text.reserve(bytes.size());
    bool clean = true;
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text += QLatin1Char(static_cast<char>(lead));
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in (which excludes overlong
        // forms, surrogates and values beyond U+10FFFF); later bytes lie in 80-BF.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        }
        qsizetype next = i + 1;
        bool complete = length > 0;
        for (int k = 1; complete && k < length; ++k, ++next) {
            const unsigned char byte = next < size ? static_cast<unsigned char>(bytes[next]) : 0;
            const bool fits = next < size && (k == 1 ? byte >= low && byte <= high : byte >= 0x80 && byte <= 0xBF);
            if (!fits) {
                complete = false;
                break;
            }
            code = (code << 6) | (byte & 0x3F);
        }
        if (complete) {
            // Appended unit by unit: QString::fromUcs4 would drop a byte-order mark.
            if (QChar::requiresSurrogates(code)) {
                text += QChar(QChar::highSurrogate(code));
                text += QChar(QChar::lowSurrogate(code));
            } else {
                text += QChar(static_cast<char16_t>(code));
            }
        } else {
            // One replacement for the bytes taken so far; the byte that did not fit starts anew.
            text += QChar(QChar::ReplacementCharacter);
            clean = false;
        }
        i = next;
    }
    if (well_formed)
        *well_formed = clean;
    return text;
}

QString draft_created_text(qint64 order_id) {
    return QStringLiteral("Conceptfactuur #%1 is aangemaakt in Billit. Ze is niet verzonden.").arg(order_id);
}

BillitOrderOutcome read_billit_order_reply(std::optional<int> status, const QByteArray& body,
                                           const QString& transport_error) {
    if (status && (*status < 200 || *status > 299)) {
        return failure(QStringLiteral("Billit kon de conceptfactuur niet aanmaken (code %1).\n%2")
                           .arg(QString::number(*status), first_characters(decode_utf8(body), DETAILS_LENGTH)));
    }
    if (!status || !transport_error.isEmpty()) {
        return failure(
            coupling_failed(transport_error.isEmpty() ? QStringLiteral("Billit gaf geen antwoord.") : transport_error));
    }

    bool well_formed = false;
    const QString text = decode_utf8(body, &well_formed).trimmed();
    if (!well_formed)
        return failure(coupling_failed(QStringLiteral("Het antwoord van Billit is geen geldige UTF-8-tekst.")));
    std::optional<QJsonValue> result;
    if (!text.isEmpty()) {
        result = parse_json_value(text);
        if (!result)
            return failure(coupling_failed(QStringLiteral("Het antwoord van Billit is geen geldige JSON.")));
    }
    if (*status != 200)
        return failure(coupling_failed(QStringLiteral("Billit antwoordde met status %1.").arg(*status)));

    std::optional<qint64> order_id;
    if (result) {
        const QJsonValue id = result->isObject() ? result->toObject().value(QStringLiteral("OrderID")) : *result;
        order_id = whole_number(id); // a missing member is undefined: no number
    }
    if (!order_id || *order_id == 0)
        return failure(QStringLiteral("Billit gaf geen geldig OrderID terug."));
    return BillitOrderOutcome{order_id, draft_created_text(*order_id)};
}

BillitOrderOutcome read_billit_order_reply(const BillitReply& reply) {
    if (!reply.answered)
        return read_billit_order_reply(std::nullopt, reply.body, reply.error);
    return read_billit_order_reply(reply.status, reply.body, QString());
}

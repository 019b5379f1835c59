#pragma once

#include "invoicing/billit_reply.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What Billit's reply to the order request means for the user: the id of the new draft, or the text of
// the error box. The preview shows `message` either way: as the final information box on success (then
// the caller stamps the entries with `order_id` first), as an error box over the preview otherwise.
struct BillitOrderOutcome {
    std::optional<qint64> order_id;
    QString message;

    bool created() const { return order_id.has_value(); }
};

// Judges the reply to the order request.
// - `status`: the HTTP status when a reply arrived, nothing when none did.
// - `body`: the reply body as received (also that of an error status).
// - `transport_error`: why no complete reply arrived (no connection, time-out, connection closed while
//   waiting); empty when the exchange itself went well, whatever the status.
//
// A status outside 200-299 gives the status code and the first 500 characters of the body. For a
// success status the body is decoded and parsed before the status is judged: text that is not UTF-8 or
// not JSON is a failed coupling, as is any success status other than 200. The order id is a bare number,
// or the member "OrderID" of an object: a whole number, a number with a fraction (cut toward zero) or a
// string with an optionally signed whole number and blanks around it. It must fit in 64 bits and may not
// be 0, which the store reads as "not billed".
BillitOrderOutcome read_billit_order_reply(std::optional<int> status, const QByteArray& body,
                                           const QString& transport_error);
// The same for what BillitClient::create_order gives.
BillitOrderOutcome read_billit_order_reply(const BillitReply& reply);

// The final box after success: "Conceptfactuur #815 is aangemaakt in Billit. Ze is niet verzonden."
QString draft_created_text(qint64 order_id);

// The bytes decoded as UTF-8, each ill-formed sequence (its longest start that could still have become
// a character) replaced by one U+FFFD. `well_formed`, when given, tells whether nothing was replaced.
QString decode_utf8(const QByteArray& bytes, bool* well_formed = nullptr);

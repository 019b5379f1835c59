#pragma once

#include "store/rows.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

// The body of the request that creates a draft invoice (an order) at Billit: one JSON object on one line,
// ", " between members and elements, ": " after a member name, every character outside ASCII escaped as
// \u plus four lower-case hex digits per UTF-16 unit, numbers of the order lines as shortest round-trip
// doubles with a decimal point. The bytes are pure ASCII.
//
// `entries` are the entries of the draft in invoice line order, one order line each; `order_date` is the
// local date at creation, the expiry date lies 30 days later. The customer object names the client, and
// carries its VAT number and e-mail address only when they are not empty.
QByteArray billit_order_body(const ClientRow& customer, const std::vector<EntryRow>& entries, const QDate& order_date);

// The description of one order line: "2024-06-03 - Werk (09:00-10:30)".
QString order_line_description(const EntryRow& entry);

// A JSON string literal with quotes, in the ASCII-only form of the order body.
QByteArray ascii_json_string(const QString& text);

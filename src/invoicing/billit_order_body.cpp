/*
 * Builds the JSON text of a draft invoice by appending to a single QByteArray. billit_order_body
 * opens the order object and hands the same buffer to write_customer and write_order_line, which
 * nest their own objects in it. ObjectWriter places braces and commas through its lifetime, so a
 * nested writer must be gone before the outer one adds its next member. Text values go through
 * ascii_json_string, which keeps the result pure ASCII.
 */
#include "invoicing/billit_order_body.h"

#include "core/dates.h"
#include "core/number_text.h"
#include "invoicing/invoice_amounts.h"

namespace {

// Writes one JSON object: the opening brace now, the members joined by ", ", the closing brace when it
// goes out of scope.
class ObjectWriter {
public:
    explicit ObjectWriter(QByteArray& out) : out_(out) { out_ += '{'; }
    ~ObjectWriter() { out_ += '}'; }
    // A copy would write a second closing brace when it is destroyed.
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    // Writes the name; the caller appends the value right after.
    QByteArray& member(const char* name) {
        if (!first_)
            out_ += ", ";
        first_ = false;
        out_ += ascii_json_string(QString::fromLatin1(name));
        out_ += ": ";
        return out_;
    }
    void string(const char* name, const QString& value) { member(name) += ascii_json_string(value); }
    void number(const char* name, double value) { member(name) += double_text(value).toLatin1(); }

private:
    // The buffer is borrowed and must outlive the writer, whose destructor still appends to it.
    QByteArray& out_;
    bool first_ = true;
};

void write_customer(QByteArray& out, const ClientRow& customer) {
    ObjectWriter object(out);
    object.string("Name", customer.name);
    object.string("PartyType", QStringLiteral("Customer"));
    object.string("Language", QStringLiteral("NL"));
    // An empty VAT number or e-mail address is left out altogether, not sent as an empty string.
    if (!customer.vat_number.isEmpty())
        object.string("VATNumber", customer.vat_number);
    if (!customer.email.isEmpty())
        object.string("Email", customer.email);
}

void write_order_line(QByteArray& out, const EntryRow& entry, qint64 hourly_rate_cents) {
    ObjectWriter object(out);
    object.number("Quantity", line_quantity(entry_minutes(entry)));
    object.number("UnitPriceExcl", unit_price_excl(hourly_rate_cents));
    object.string("Description", order_line_description(entry));
    // Appended raw, so it becomes a JSON number and not a quoted string.
    object.member("VATPercentage") += "21";
}

} // namespace

QByteArray ascii_json_string(const QString& text) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    // Room for the text and its two quotes; each escape takes more, and the array then grows by
    // itself.
    out.reserve(text.size() + 2);
    out += '"';
    // QString holds UTF-16 units, so a character beyond U+FFFF arrives as its surrogate pair and is
    // written as two escapes.
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (unit < 0x20 || unit > 0x7f) {
                out += "\\u";
                out += hex[(unit >> 12) & 0xf];
                out += hex[(unit >> 8) & 0xf];
                out += hex[(unit >> 4) & 0xf];
                out += hex[unit & 0xf];
            } else {
                out += static_cast<char>(unit);
            }
        }
    }
    out += '"';
    return out;
}

QString order_line_description(const EntryRow& entry) {
    // One arg call with all four values fills the markers in a single pass. With chained calls, a
    // "%3" typed in a description would be taken for a marker.
    return QStringLiteral("%1 - %2 (%3-%4)")
        .arg(entry.work_date(), entry.description(), entry.start_time(), entry.end_time());
}

QByteArray billit_order_body(const ClientRow& customer, const std::vector<EntryRow>& entries, const QDate& order_date) {
    // The inner block ends the writer before the return. Otherwise the return value could be made
    // before the destructor runs, and the final brace would be missing from it.
    QByteArray out;
    {
        ObjectWriter order(out); // closes the object when it goes out of scope
        order.string("OrderType", QStringLiteral("Invoice"));
        order.string("OrderDirection", QStringLiteral("Income"));
        order.string("OrderDate", date_text(order_date));
        // Thirty calendar days, not a month: an order of 31 January 2025 expires on 2 March 2025.
        order.string("ExpiryDate", date_text(order_date.addDays(30)));
        order.string("Currency", QStringLiteral("EUR"));
        write_customer(order.member("Customer"), customer);
        // This is the order's own buffer under another name, so the array must be closed before
        // the next order member is written. Without entries it becomes [].
        QByteArray& lines = order.member("OrderLines");
        lines += '[';
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0)
                lines += ", ";
            write_order_line(lines, entries[i], customer.hourly_rate_cents);
        }
        lines += ']';
        order.string("Comments", QStringLiteral("Concept aangemaakt vanuit Tavimosto. Niet automatisch verzonden."));
        order.member("IsSent") += "false";
    }
    return out;
}

// libFuzzer target for Billit's reply to the order request: the order id (a bare value or the member
// "OrderID", as a number or a text), the error body of a refusal, and the lenient UTF-8 decoding behind both.
//
// The first byte picks the status (or no reply at all), the second whether a transport error came with it;
// the rest is the reply body. Besides not crashing, the reading must keep its promises, checked below.
#include "fuzz_check.h"
#include "invoicing/billit_order_reply.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace {

// Statuses around every border the reading draws: no reply, informational, success, redirect, error.
constexpr std::array<int, 16> STATUSES = {200, 200, 201, 204, 299, 300, 302, 400, 401, 404, 500, 503, 100, 199, 0, -1};

void check_decoding(const QByteArray& bytes) {
    bool well_formed = false;
    const QString text = decode_utf8(bytes, &well_formed);
    expect(text.isValidUtf16(), "the decoded text is valid UTF-16");
    if (well_formed) {
        expect(text.toUtf8() == bytes, "well-formed UTF-8 decodes to a text that encodes back to the same bytes");
    } else {
        expect(text.contains(QChar(QChar::ReplacementCharacter)), "an ill-formed sequence leaves a replacement");
        expect(!bytes.isValidUtf8(), "bytes Qt takes as UTF-8 are not called ill-formed");
    }
    expect(text.size() <= bytes.size(), "decoding never gives more UTF-16 units than bytes");
}

// The details of a refusal: the start of the decoded body, at most 500 characters (a surrogate pair is one).
void check_refusal(int status, const QByteArray& body, const QString& message) {
    const QString head = QStringLiteral("Billit kon de conceptfactuur niet aanmaken (code %1).\n").arg(status);
    expect(message.startsWith(head), "a refusal names its status code");
    const QString details = message.mid(head.size());
    const QString decoded = decode_utf8(body);
    expect(decoded.startsWith(details), "the details are the start of the body");
    expect(details.toUcs4().size() <= 500, "the details hold at most 500 characters");
    expect(details.size() == decoded.size() || details.toUcs4().size() == 500,
           "the details are cut only at 500 characters");
    expect(details.isValidUtf16(), "the details never end in half a surrogate pair");
}

void check_created(std::optional<int> status, const QString& transport_error, const BillitOrderOutcome& outcome) {
    const qint64 id = *outcome.order_id;
    expect(status == 200 && transport_error.isEmpty(), "only a complete 200 reply creates a draft");
    expect(id != 0, "0 is never an order id");
    expect(outcome.message == draft_created_text(id), "a created draft is reported with its id");

    // The same id, sent in the plainest forms, reads back as itself.
    const QByteArray digits = QByteArray::number(id);
    expect(read_billit_order_reply(200, digits, QString()).order_id == id, "a bare id reads back");
    expect(read_billit_order_reply(200, "{\"OrderID\": \" " + digits + " \"}", QString()).order_id == id,
           "an id in a text member reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t pick = data[0];
    const bool answered = pick % 17 != 16;
    const std::optional<int> status = answered ? std::optional<int>(STATUSES[pick % 17 % 16]) : std::nullopt;
    const QString transport_error = data[1] % 4 == 0 ? QStringLiteral("De verbinding werd verbroken.") : QString();
    const QByteArray body(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    check_decoding(body);
    const BillitOrderOutcome outcome = read_billit_order_reply(status, body, transport_error);
    expect(!outcome.message.isEmpty(), "every outcome has a message");
    if (outcome.created()) {
        check_created(status, transport_error, outcome);
        return 0;
    }
    if (status && (*status < 200 || *status > 299)) {
        check_refusal(*status, body, outcome.message);
    } else if (!status || !transport_error.isEmpty() || *status != 200) {
        expect(outcome.message.startsWith(QStringLiteral("De Billit-koppeling is mislukt.\n")),
               "no reply, a broken transfer or another success status is a failed coupling");
    } else {
        expect(outcome.message == QStringLiteral("Billit gaf geen geldig OrderID terug.") ||
                   outcome.message.startsWith(QStringLiteral("De Billit-koppeling is mislukt.\n")),
               "a 200 reply without an id says so, or that its body is no JSON");
    }
    return 0;
}

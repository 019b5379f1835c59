// The order sent to Billit and the reading of Billit's reply.
#include "invoicing/billit_order_body.h"
#include "invoicing/billit_order_reply.h"
#include "invoicing/draft_invoice.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

EntryRow entry(qint64 id, const QString& date, const QString& start, const QString& end, const QString& description) {
    EntryRow row;
    row.id = id;
    row.set_customer_id(3);
    row.set_work_date(date);
    row.set_start_time(start);
    row.set_end_time(end);
    row.set_description(description);
    return row;
}

ClientRow client(const QString& vat, const QString& email) {
    return ClientRow{3, QString::fromUtf8("Caf\xc3\xa9 Noord"), 1, vat, email, 6550};
}

// The %1 is filled with arg() by the tests, so this text is never compared as it stands.
const QString CREATED = QStringLiteral("Conceptfactuur #%1 is aangemaakt in Billit. Ze is niet verzonden.");
const QString NO_ORDER_ID = QStringLiteral("Billit gaf geen geldig OrderID terug.");
// Prefix of the messages for a failed exchange, line break included. It has to stay above
// NOT_JSON, which is built from it when the program starts, because objects in one source file are
// initialised from top to bottom.
const QString COUPLING = QStringLiteral("De Billit-koppeling is mislukt.\n");
const QString NOT_JSON = COUPLING + QStringLiteral("Het antwoord van Billit is geen geldige JSON.");

} // namespace

// Checks both directions of the exchange with exact comparisons. Going out, entries and a client
// become the JSON bytes of an order; coming back, status, body and transport error become an
// optional order id and a message for the user. Qt Test calls a slot whose name ends in _data
// first, then runs the slot without that ending once for each row it added, so the column names in
// QFETCH must match those in addColumn. The slots share no state beyond the constants above.
class TestBillitOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Compares the whole body byte for byte, so member order, the space after colons and commas
    // and the number format all count. A whole hour has to be written as 1.0, not 1.
    void order_body_bytes() {
        // In the store's order (newest first, higher id first on the same date and start).
        const std::vector<EntryRow> store_entries{
            entry(7, "2024-06-04", "13:00", "14:00", QString::fromUtf8("Team \xf0\x9f\x98\x80 dag")),
            entry(6, "2024-06-03", "09:00", "10:30", QString::fromUtf8("Analyse caf\xc3\xa9")),
            entry(5, "2024-06-03", "09:00", "11:05", "Overleg"),
            entry(4, "2024-06-03", "08:00", "08:20", QStringLiteral("Offerte \"groot\" C:\\map\n\tklaar\x01")),
        };
        // draft_entries() puts the entries in order of date and start time, oldest first, and the
        // lines follow as ids 4, 6, 5, 7. Ids 5 and 6 share date and start and keep the order they
        // came in, so simply reversing the list would fail here. Quantities are hours rounded to
        // two decimals: 08:00-08:20 is 20/60, so 0.33, and 09:00-11:05 is 125/60, so 2.08.
        const QByteArray body = billit_order_body(client("BE0123456789", "info@cafe.be"),
                                                  draft_entries(3, store_entries), QDate(2024, 6, 5));
        QCOMPARE(
            body,
            QByteArray(
                "{\"OrderType\": \"Invoice\", \"OrderDirection\": \"Income\", \"OrderDate\": \"2024-06-05\", "
                "\"ExpiryDate\": \"2024-07-05\", \"Currency\": \"EUR\", "
                "\"Customer\": {\"Name\": \"Caf\\u00e9 Noord\", \"PartyType\": \"Customer\", "
                "\"Language\": \"NL\", \"VATNumber\": \"BE0123456789\", \"Email\": \"info@cafe.be\"}, "
                "\"OrderLines\": [{\"Quantity\": 0.33, \"UnitPriceExcl\": 65.5, "
                "\"Description\": \"2024-06-03 - Offerte \\\"groot\\\" C:\\\\map\\n\\tklaar\\u0001 (08:00-08:20)\", "
                "\"VATPercentage\": 21}, {\"Quantity\": 1.5, \"UnitPriceExcl\": 65.5, "
                "\"Description\": \"2024-06-03 - Analyse caf\\u00e9 (09:00-10:30)\", \"VATPercentage\": 21}, "
                "{\"Quantity\": 2.08, \"UnitPriceExcl\": 65.5, "
                "\"Description\": \"2024-06-03 - Overleg (09:00-11:05)\", \"VATPercentage\": 21}, "
                "{\"Quantity\": 1.0, \"UnitPriceExcl\": 65.5, "
                "\"Description\": \"2024-06-04 - Team \\ud83d\\ude00 dag (13:00-14:00)\", "
                "\"VATPercentage\": 21}], "
                "\"Comments\": \"Concept aangemaakt vanuit Tavimosto. Niet automatisch verzonden.\", "
                "\"IsSent\": false}"));
    }

    // The rows vary the VAT number, the e-mail address and the date. An empty VAT number or
    // address must leave its member out altogether instead of sending an empty string.
    void customer_object_data() {
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray start = R"({"OrderType": "Invoice", "OrderDirection": "Income", )";
        const QByteArray rest =
            R"(, "OrderLines": [], "Comments": "Concept aangemaakt vanuit Tavimosto. Niet automatisch verzonden.", )"
            R"("IsSent": false})";
        QTest::newRow("VAT number and e-mail")
            << u"BE0123456789"_s << u"info@cafe.be"_s << QDate(2024, 6, 5)
            << start +
                   R"("OrderDate": "2024-06-05", "ExpiryDate": "2024-07-05", "Currency": "EUR", )"
                   R"("Customer": {"Name": "Caf\u00e9 Noord", "PartyType": "Customer", "Language": "NL", )"
                   R"("VATNumber": "BE0123456789", "Email": "info@cafe.be"})" +
                   rest;
        // The expiry date is 30 days after the order date, not one calendar month: 15 December
        // plus 16 days is the 31st, and 14 more give 14 January.
        QTest::newRow("VAT number only, across the year end")
            << u"BE0123456789"_s << u""_s << QDate(2024, 12, 15)
            << start +
                   R"("OrderDate": "2024-12-15", "ExpiryDate": "2025-01-14", "Currency": "EUR", )"
                   R"("Customer": {"Name": "Caf\u00e9 Noord", "PartyType": "Customer", "Language": "NL", )"
                   R"("VATNumber": "BE0123456789"})" +
                   rest;
        // 30 January plus 30 days is 29 February in a leap year. The address shows that escaping
        // applies to the e-mail member too, not only to the name.
        QTest::newRow("e-mail only, leap day")
            << u""_s << QString::fromUtf8("jos\xc3\xa9@caf\xc3\xa9.be") << QDate(2024, 1, 30)
            << start +
                   R"("OrderDate": "2024-01-30", "ExpiryDate": "2024-02-29", "Currency": "EUR", )"
                   R"("Customer": {"Name": "Caf\u00e9 Noord", "PartyType": "Customer", "Language": "NL", )"
                   R"("Email": "jos\u00e9@caf\u00e9.be"})" +
                   rest;
        // Only an empty value is left out. A single space counts as a value and is sent untrimmed.
        QTest::newRow("blank values are sent") << u" "_s << u" "_s << QDate(2024, 6, 5)
                                               << start +
                                                      R"("OrderDate": "2024-06-05", "ExpiryDate": "2024-07-05", )"
                                                      R"("Currency": "EUR", "Customer": {"Name": )"
                                                      R"("Caf\u00e9 Noord", "PartyType": "Customer", )"
                                                      R"("Language": "NL", "VATNumber": " ", "Email": " "})" +
                                                      rest;
    }
    void customer_object() {
        QFETCH(QString, vat);
        QFETCH(QString, email);
        QFETCH(QDate, date);
        QFETCH(QByteArray, expected);
        // No entries are passed, which must still give an OrderLines member holding an empty
        // array.
        QCOMPARE(billit_order_body(client(vat, email), {}, date), expected);
    }

    void json_strings_are_ascii() {
        // Every unit outside ASCII escaped, lower-case hex; DEL is ASCII and stays; a lone surrogate is
        // written as the unit it is.
        QString text = QString::fromUtf8("\xe2\x82\xac\x7f/\xef\xbf\xbf");
        // Appended as a QChar because a lone surrogate has no valid UTF-8 form and could not come
        // through fromUtf8().
        text += QChar(0xDC00);
        // The slash stays as it is, although JSON also allows it to be escaped.
        QCOMPARE(ascii_json_string(text), QByteArray("\"\\u20ac\x7f/\\uffff\\udc00\""));
        QCOMPARE(ascii_json_string(QStringLiteral("\b\f\r\x1f")), QByteArray(R"("\b\f\r\u001f")"));
    }

    // Rows for the way a reply is read: first the accepted forms of an id, then replies with
    // status 200 but no usable id, then other statuses, and last the cases where the transport
    // reported an error or nothing came back. Both 0 markers are translated in reply(), so a row
    // cannot ask for an order id of 0 as a result.
    void reply_data() {
        QTest::addColumn<int>("status"); // 0: no reply
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("order_id"); // 0: none
        QTest::addColumn<QString>("message");
        // Builds the expected success text from the id, so a row states the id that must appear in
        // the message, sign included.
        auto created = [](qint64 id) { return CREATED.arg(id); };
        QTest::newRow("bare number") << 200 << QByteArray("815") << u""_s << qint64(815) << created(815);
        QTest::newRow("object with number")
            << 200 << QByteArray(R"({"OrderID": 815})") << u""_s << qint64(815) << created(815);
        QTest::newRow("object with string")
            << 200 << QByteArray(R"({"OrderID": "815"})") << u""_s << qint64(815) << created(815);
        // A string id may have a sign and white space around it. A negative id is accepted like
        // any other value except zero.
        QTest::newRow("signed string with blanks")
            << 200 << QByteArray(R"({"OrderID": " -12 "})") << u""_s << qint64(-12) << created(-12);
        QTest::newRow("bare string with plus")
            << 200 << QByteArray("\" +815\t\"") << u""_s << qint64(815) << created(815);
        QTest::newRow("white space around the body")
            << 200 << QByteArray("\r\n 815 \n") << u""_s << qint64(815) << created(815);
        // A JSON number loses its fraction, toward zero, so 815.9 gives 815 and -815.9 in the next
        // row gives -815. A string gets no such treatment: "815.0" further down is refused.
        QTest::newRow("fraction cut") << 200 << QByteArray("815.9") << u""_s << qint64(815) << created(815);
        QTest::newRow("negative fraction cut toward zero")
            << 200 << QByteArray(R"({"OrderID": -815.9})") << u""_s << qint64(-815) << created(-815);
        QTest::newRow("exponent form") << 200 << QByteArray("8.15e2") << u""_s << qint64(815) << created(815);
        // A repeated member is not an error; the last value counts, so the 1 is dropped.
        QTest::newRow("later member wins")
            << 200 << QByteArray(R"({"OrderID": 1, "OrderID": 815})") << u""_s << qint64(815) << created(815);
        // A double cannot hold this value exactly and would round it to 9223372036854775808, so
        // the digits must reach the 64-bit integer without passing through one.
        QTest::newRow("largest 64-bit") << 200 << QByteArray("9223372036854775807") << u""_s
                                        << qint64(9223372036854775807) << created(9223372036854775807);
        QTest::newRow("smallest 64-bit string")
            << 200 << QByteArray(R"("-9223372036854775808")") << u""_s << std::numeric_limits<qint64>::min()
            << created(std::numeric_limits<qint64>::min());
        // One more than the largest 64-bit value. It must give no id, not a wrapped or clamped
        // one.
        QTest::newRow("beyond 64 bits") << 200 << QByteArray("9223372036854775808") << u""_s << qint64(0)
                                        << NO_ORDER_ID;
        QTest::newRow("string beyond 64 bits")
            << 200 << QByteArray(R"("9223372036854775808")") << u""_s << qint64(0) << NO_ORDER_ID;
        // An empty or blank body with status 200 is reported as a missing OrderID, not as invalid
        // JSON.
        QTest::newRow("empty") << 200 << QByteArray() << u""_s << qint64(0) << NO_ORDER_ID;
        QTest::newRow("blank") << 200 << QByteArray(" \r\n\t") << u""_s << qint64(0) << NO_ORDER_ID;
        QTest::newRow("null") << 200 << QByteArray("null") << u""_s << qint64(0) << NO_ORDER_ID;
        QTest::newRow("true") << 200 << QByteArray("true") << u""_s << qint64(0) << NO_ORDER_ID;
        QTest::newRow("array") << 200 << QByteArray("[815]") << u""_s << qint64(0) << NO_ORDER_ID;
        // Member names are case-sensitive: OrderId is not OrderID.
        QTest::newRow("member missing") << 200 << QByteArray(R"({"OrderId": 815})") << u""_s << qint64(0)
                                        << NO_ORDER_ID;
        QTest::newRow("member null") << 200 << QByteArray(R"({"OrderID": null})") << u""_s << qint64(0) << NO_ORDER_ID;
        QTest::newRow("member object") << 200 << QByteArray(R"({"OrderID": {"id": 815}})") << u""_s << qint64(0)
                                       << NO_ORDER_ID;
        QTest::newRow("string with fraction") << 200 << QByteArray(R"("815.0")") << u""_s << qint64(0) << NO_ORDER_ID;
        QTest::newRow("string with inner blank") << 200 << QByteArray(R"("81 5")") << u""_s << qint64(0) << NO_ORDER_ID;
        QTest::newRow("string sign only") << 200 << QByteArray(R"(" - ")") << u""_s << qint64(0) << NO_ORDER_ID;
        // The fraction is cut first, so 0.5 becomes 0, and 0 does not count as an order id.
        QTest::newRow("zero is no order") << 200 << QByteArray("0.5") << u""_s << qint64(0) << NO_ORDER_ID;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>OK</html>") << u""_s << qint64(0) << NOT_JSON;
        QTest::newRow("two values") << 200 << QByteArray("815 816") << u""_s << qint64(0) << NOT_JSON;
        // Putting brackets around this text would give [815], [816], so a reader that wraps the
        // body to parse a bare value must still refuse it.
        QTest::newRow("value then bracket") << 200 << QByteArray("815], [816") << u""_s << qint64(0) << NOT_JSON;
        // The literal is split because a hex escape takes all hex digits that follow it; unsplit,
        // \xbf815 would be read as one escape. The rows with \xff before a 5 or a b are split for
        // the same reason.
        QTest::newRow("byte-order mark") << 200
                                         << QByteArray("\xef\xbb\xbf"
                                                       "815")
                                         << u""_s << qint64(0) << NOT_JSON;
        QTest::newRow("NaN") << 200 << QByteArray("NaN") << u""_s << qint64(0) << NOT_JSON;
        QTest::newRow("not UTF-8") << 200
                                   << QByteArray("81\xff"
                                                 "5")
                                   << u""_s << qint64(0)
                                   << COUPLING + "Het antwoord van Billit is geen geldige UTF-8-tekst.";
        // The body is judged before the status, so a bad body hides a success status other than 200.
        QTest::newRow("201 with an id") << 201 << QByteArray("815") << u""_s << qint64(0)
                                        << COUPLING + "Billit antwoordde met status 201.";
        QTest::newRow("201 not JSON") << 201 << QByteArray("oops") << u""_s << qint64(0) << NOT_JSON;
        // An empty body passes the check on the body, so here the status is what gets reported.
        QTest::newRow("204 empty") << 204 << QByteArray() << u""_s << qint64(0)
                                   << COUPLING + "Billit antwoordde met status 204.";
        // From here the reply's text is shown to the user as it came, after the status code,
        // without being parsed as JSON.
        QTest::newRow("400 with details")
            << 400 << QByteArray(R"({"errors": ["Klant ongeldig"]})") << u""_s << qint64(0)
            << QStringLiteral(
                   "Billit kon de conceptfactuur niet aanmaken (code 400).\n{\"errors\": [\"Klant ongeldig\"]}");
        QTest::newRow("500 empty") << 500 << QByteArray() << u""_s << qint64(0)
                                   << QStringLiteral("Billit kon de conceptfactuur niet aanmaken (code 500).\n");
        QTest::newRow("redirect is an error status")
            << 302 << QByteArray("moved") << u""_s << qint64(0)
            << QStringLiteral("Billit kon de conceptfactuur niet aanmaken (code 302).\nmoved");
        // 500 characters: the emoji counts as one, so the é is the 500th and "zz" falls off.
        const QByteArray long_body = "\xf0\x9f\x98\x80" + QByteArray(498, 'a') + "\xc3\xa9zz";
        // The limit counts code points, not QString units. The emoji takes two units, so the
        // expected text is 1 + 498 + 1 = 500 characters but 501 units long; cutting at 500 units
        // would lose the é.
        QTest::newRow("400 with a long body")
            << 400 << long_body << u""_s << qint64(0)
            << QStringLiteral("Billit kon de conceptfactuur niet aanmaken (code 400).\n") +
                   QString::fromUtf8("\xf0\x9f\x98\x80") + QString(498, QLatin1Char('a')) + QChar(0xE9);
        // Each ill-formed sequence becomes one U+FFFD: a stray byte, a sequence cut short by the next
        // character or by the end.
        QTest::newRow("400 not UTF-8") << 422 << QByteArray("bad \xff byte \xe2\x82 end \xf0\x9f\x98") << u""_s
                                       << qint64(0)
                                       << QStringLiteral("Billit kon de conceptfactuur niet aanmaken (code 422).\n"
                                                         "bad \uFFFD byte \uFFFD end \uFFFD");
        QTest::newRow("time-out") << 0 << QByteArray() << u"Billit antwoordde niet binnen 20 seconden."_s << qint64(0)
                                  << COUPLING + "Billit antwoordde niet binnen 20 seconden.";
        // Without a status, the part of the body that did arrive is ignored and the transport
        // error is shown.
        QTest::newRow("closed while waiting") << 0 << QByteArray("81") << u"De verbinding werd verbroken."_s
                                              << qint64(0) << COUPLING + "De verbinding werd verbroken.";
        QTest::newRow("no reply, no reason")
            << 0 << QByteArray() << u""_s << qint64(0) << COUPLING + "Billit gaf geen antwoord.";
        // A transport error outweighs status 200. The 8 may be the start of a longer number such
        // as 815, so taking it as the id would name the wrong order.
        QTest::newRow("200 cut off") << 200 << QByteArray("8") << u"De verbinding werd verbroken."_s << qint64(0)
                                     << COUPLING + "De verbinding werd verbroken.";
    }
    void reply() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(qint64, order_id);
        QFETCH(QString, message);
        // Status 0 becomes an empty optional, the form in which the reader is told that no reply
        // arrived.
        const BillitOrderOutcome outcome =
            read_billit_order_reply(status ? std::optional<int>(status) : std::nullopt, body, error);
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.created(), order_id != 0);
        // The id is only dereferenced when one is expected. The check on created() before it ends
        // the test on a mismatch, so an empty order_id is not read.
        if (order_id != 0)
            QCOMPARE(*outcome.order_id, order_id);
    }

    // Covers the overload that takes a BillitReply. With the first field false, the result is the
    // same as for an empty status: the error text after the coupling prefix.
    void reply_from_the_client() {
        const BillitOrderOutcome answered = read_billit_order_reply(BillitReply{true, 200, "{\"OrderID\": 815}", {}});
        QVERIFY(answered.created());
        QCOMPARE(*answered.order_id, 815);
        QCOMPARE(answered.message, CREATED.arg(815));
        const BillitOrderOutcome silent = read_billit_order_reply(BillitReply{false, 0, {}, "Time-out"});
        QVERIFY(!silent.created());
        QCOMPARE(silent.message, COUPLING + "Time-out");
    }

    // The rows fix how many U+FFFD a bad sequence yields. A valid start that is cut short gives
    // one in total; bytes that cannot begin or continue a valid sequence give one each.
    void decode_utf8_replaces_ill_formed_sequences_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("well_formed");
        QTest::newRow("empty") << QByteArray() << QString() << true;
        // Valid code points at the limits: the first and last of two bytes, the first of three and
        // of four, both neighbours of the surrogate range, and the last code point, U+10FFFF.
        QTest::newRow("edges of each length")
            << QByteArray("\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80"
                          "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf")
            << QString::fromUcs4(U"\x7f\x80\x7ff\x800\xd7ff\xe000\x10000\x10ffff") << true;
        // The mark is kept as a character and counts as well-formed; the reader of the reply is
        // where it leads to a refusal, as invalid JSON.
        QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("\uFEFFx") << true;
        QTest::newRow("stray byte") << QByteArray("a\xff"
                                                  "b")
                                    << QStringLiteral("a\uFFFDb") << false;
        QTest::newRow("cut short by a character") << QByteArray("a\xe2\x82"
                                                                "b")
                                                  << QStringLiteral("a\uFFFDb") << false;
        QTest::newRow("cut short by the end") << QByteArray("\xf0\x9f\x98") << QStringLiteral("\uFFFD") << false;
        // After ED the next byte may be at most 9F, so A0 does not continue it. ED, A0 and 80 are
        // then three separate errors, unlike E2 82 above, which is a valid start and gives one.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80x") << QStringLiteral("\uFFFD\uFFFD\uFFFDx") << false;
        // F4 may be followed by 8F at most, so 90 already breaks the sequence and all four bytes
        // are replaced one by one.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80y")
                                         << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFDy") << false;
        // C0 cannot start any valid sequence, which leaves AF as a stray byte: two replacements.
        QTest::newRow("overlong two bytes") << QByteArray("\xc0\xafz") << QStringLiteral("\uFFFD\uFFFDz") << false;
        QTest::newRow("overlong three bytes")
            << QByteArray("\xe0\x80\x80q") << QStringLiteral("\uFFFD\uFFFD\uFFFDq") << false;
        QTest::newRow("five-byte form") << QByteArray("\xf8\x88\x80\x80\x80w")
                                        << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDw") << false;
    }
    void decode_utf8_replaces_ill_formed_sequences() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, well_formed);
        // Starts as the opposite of the expected value, so the test fails if decode_utf8() leaves
        // the flag unset in either case.
        bool clean = !well_formed;
        QCOMPARE(decode_utf8(bytes, &clean), text);
        QCOMPARE(clean, well_formed);
    }
};

// Supplies main() with a QCoreApplication, so the test needs no display. The .moc include after it
// is required because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBillitOrder)
#include "test_billit_order.moc"

// The Billit client against a small local HTTP server: the exact requests, how replies and failures come
// back, redirects, the base address, and how a connection test is judged.
#include "invoicing/billit_api.h"
#include "invoicing/billit_client.h"
#include "invoicing/billit_connection_test.h"
#include "invoicing/billit_order_reply.h"
#include "support/test_http_server.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// The key contains +, / and =, characters that URL or form encoding would change, so comparing the
// sent header with it shows that the key travels exactly as it was given.
const BillitCredentials CREDENTIALS{QStringLiteral("123456"), QStringLiteral("sk_live-Ab12+/=")};

// The headers the network layer adds on its own; anything else in a request came from us.
const QList<QByteArray> TRANSPORT_HEADERS = {"host", "connection", "accept-encoding", "accept-language",
                                             "content-length"};

// The one time-out fills both fields of BillitTimeouts, so a test sets a single limit whichever of
// the two applies. The address comes from the running server, which is why callers check
// listening() before they ask for a client.
BillitClient client_for(const TestHttpServer& server, std::chrono::milliseconds timeout = 2000ms) {
    return BillitClient(billit_api_address(server.url()), BillitTimeouts{timeout, timeout});
}

// Our own headers of a request, lower-cased names in the order sent.
QList<QByteArray> own_headers(const TestHttpServer::Request& request) {
    // Works on its own copy of the names. The comparison is exact, so the names in
    // TRANSPORT_HEADERS must stay in lower case. Content-Length is filtered out here as well, and
    // a test that cares about it has to look at the request itself.
    QList<QByteArray> names = request.header_names();
    names.removeIf([](const QByteArray& name) { return TRANSPORT_HEADERS.contains(name); });
    return names;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name without that ending, which then runs once per row. Each test has its own server,
// so its request counts start at zero. A failing QVERIFY or QCOMPARE leaves the slot at once,
// which is what keeps front() and back() from being called on an empty list after a failed count.
class TestBillitClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Compares the complete set of our own headers rather than looking for the expected ones, so a
    // header that is added by mistake fails the test just as a missing one does.
    void account_information_sends_exactly_the_four_headers_and_no_body() {
        TestHttpServer server;
        QVERIFY(server.listening());
        server.answer(200, "{\"CompanyName\":\"x\"}");
        BillitClient client = client_for(server);

        // The call blocks until there is a result, so the recorded request can be inspected
        // straight after it.
        const BillitReply reply = client.account_information(CREDENTIALS);
        QVERIFY2(reply.answered, qPrintable(reply.error));
        QCOMPARE(reply.status, 200);
        QCOMPARE(server.requests().size(), std::size_t(1));
        const TestHttpServer::Request& request = server.requests().front();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QByteArray("/v1/account/accountInformation"));
        QList<QByteArray> own = own_headers(request);
        // Sorted because the order in which the headers are sent is not part of what is promised
        // here.
        std::sort(own.begin(), own.end());
        QCOMPARE(own, (QList<QByteArray>{"accept", "apikey", "partyid", "user-agent"}));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("PartyID"), QByteArray("123456"));
        QCOMPARE(request.header("ApiKey"), QByteArray("sk_live-Ab12+/="));
        QCOMPARE(request.header("User-Agent"), QByteArray("VedoRask/1.0"));
        QVERIFY(request.body.isEmpty());
        // own_headers() drops Content-Length, so it is checked separately: a GET may leave it out
        // or give 0, and both mean that no body follows.
        QVERIFY(request.header("Content-Length").isEmpty() || request.header("Content-Length") == "0");
    }

    // The body must reach the service byte for byte, because the client is only the carrier and
    // the caller decides on the layout of the JSON.
    void create_order_posts_the_body_as_given() {
        TestHttpServer server;
        QVERIFY(server.listening());
        server.answer(200, "815");
        BillitClient client = client_for(server);
        // The blanks after the colons and the escape written out as six characters would both
        // change if the client parsed the JSON and wrote it again, so the comparison at the end
        // would notice.
        const QByteArray body = "{\"OrderType\": \"Invoice\", \"Description\": \"caf\\u00e9\"}";

        // The same client serves a connection test first and the order after it.
        QVERIFY(client.account_information(CREDENTIALS).answered);
        const BillitReply reply = client.create_order(CREDENTIALS, body);
        QVERIFY2(reply.answered, qPrintable(reply.error));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("815"));
        QCOMPARE(server.requests().size(), std::size_t(2));
        // The connection test was request one, so the order is the last of the two.
        const TestHttpServer::Request& request = server.requests().back();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v1/orders"));
        QList<QByteArray> own = own_headers(request);
        std::sort(own.begin(), own.end());
        // One name more than for the account request: only a request with a body states its
        // content type.
        QCOMPARE(own, (QList<QByteArray>{"accept", "apikey", "content-type", "partyid", "user-agent"}));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("PartyID"), QByteArray("123456"));
        QCOMPARE(request.header("ApiKey"), QByteArray("sk_live-Ab12+/="));
        QCOMPARE(request.header("User-Agent"), QByteArray("VedoRask/1.0"));
        QCOMPARE(request.body, body);
    }

    // The rows mix success and failure codes, because an HTTP error status is still an answer to
    // the client. It is left to the callers to judge what the status means.
    void any_status_comes_back_with_its_body_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("200") << 200 << QByteArray("{\"ok\":true}");
        QTest::newRow("204 without body") << 204 << QByteArray();
        QTest::newRow("400") << 400 << QByteArray("{\"errors\":[\"PartyID\"]}");
        QTest::newRow("401") << 401 << QByteArray("{\"Message\":\"Unauthorized\"}");
        // The bytes ff and fe cannot occur in UTF-8. A client that turned the body into text and
        // back would replace them, and the comparison of the raw bytes would fail.
        QTest::newRow("403 with bytes that are not UTF-8") << 403 << QByteArray("bad \xff\xfe key");
        QTest::newRow("500") << 500 << QByteArray("boom");
    }
    void any_status_comes_back_with_its_body() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TestHttpServer server;
        QVERIFY(server.listening());
        server.answer(status, body);
        BillitClient client = client_for(server);

        // The order request keeps the body; the connection test judges the status line alone.
        const BillitReply reply = client.create_order(CREDENTIALS, "{}");
        // Answered means that a status line came in, not that the request succeeded: the row with
        // 500 passes here too, and its error text stays empty.
        QVERIFY2(reply.answered, qPrintable(reply.error));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
        QVERIFY(reply.error.isEmpty());

        const BillitReply test = client.account_information(CREDENTIALS);
        QVERIFY2(test.answered, qPrintable(test.error));
        QCOMPARE(test.status, status);
        // The server sends the same body as it did for the order, yet the reply to a connection
        // test carries none.
        QCOMPARE(test.body, QByteArray());
    }

    void order_goes_out_once_when_the_connection_closes_data() {
        QTest::addColumn<int>("closing");
        // Stored as int, which Qt Test can put in a table column without registering the enum as a
        // metatype. The test casts it back.
        QTest::newRow("reset") << int(TestHttpServer::Closing::Reset);
        QTest::newRow("normal close") << int(TestHttpServer::Closing::Normal);
    }
    void order_goes_out_once_when_the_connection_closes() {
        // The service may have taken the order before it closed: one press, one request.
        QFETCH(int, closing);
        TestHttpServer server;
        QVERIFY(server.listening());
        server.close_connections(TestHttpServer::Closing(closing));
        BillitClient client = client_for(server);

        // A lost connection does not tell whether the order was taken. If the client or the
        // network layer repeated the POST by itself, one press could create two invoices.
        const BillitReply reply = client.create_order(CREDENTIALS, R"({"OrderType":"Invoice"})");
        QVERIFY(!reply.answered);
        QVERIFY2(reply.error.contains(QLatin1String("verbrak de verbinding")), qPrintable(reply.error));
        // Handles the events that are still waiting, so that a repeated request already under way
        // is counted below.
        QCoreApplication::processEvents();
        QCOMPARE(server.requests().size(), std::size_t(1));
        QCOMPARE(server.requests().front().body, QByteArray(R"({"OrderType":"Invoice"})"));

        // Pressing again sends the order again, once, and an answer comes through.
        server.answer(200, "815");
        // The same client is used again, which shows that a broken connection does not spoil it
        // for later requests. Only this explicit second call brings the count to two.
        const BillitReply again = client.create_order(CREDENTIALS, R"({"OrderType":"Invoice"})");
        QVERIFY2(again.answered, qPrintable(again.error));
        QCOMPARE(again.body, QByteArray("815"));
        QCOMPARE(server.requests().size(), std::size_t(2));
    }

    void connection_test_judges_the_status_line_alone_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("endless"); // else a trickle that stops halfway
        QTest::newRow("200, body trickling") << 200 << false;
        QTest::newRow("403, body trickling") << 403 << false;
        QTest::newRow("200, endless body") << 200 << true;
    }
    void connection_test_judges_the_status_line_alone() {
        // A body that trickles and then stops, or one that never ends, must not hold up the test's answer.
        QFETCH(int, status);
        // The two kinds of body catch different mistakes: waiting for the end of a stalled body,
        // and reading on for as long as data keeps coming.
        QFETCH(bool, endless);
        TestHttpServer server;
        QVERIFY(server.listening());
        if (endless)
            server.send_endless(status, 4 * MAX_BILLIT_REPLY_BYTES);
        else
            server.trickle(status, 1000, 10, 50);
        // With a limit of 300 ms, a client that waited for the rest of a stalled body would report
        // a time-out instead of the status it had already received.
        BillitClient client = client_for(server, 300ms);

        const BillitReply reply = client.account_information(CREDENTIALS);
        QVERIFY2(reply.answered, qPrintable(reply.error));
        QCOMPARE(reply.status, status);
        QVERIFY(reply.body.isEmpty());
        QCOMPARE(server.requests().size(), std::size_t(1));
    }

    // The limit itself is still allowed and one byte more is not, so the two rows around it would
    // catch a comparison that is off by one. The 500 row shows that the bound does not depend on
    // the status.
    void order_reply_body_is_bounded_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("size"); // of the body; 0: a body without end
        QTest::addColumn<bool>("read");
        QTest::newRow("200 at the limit") << 200 << qint64(MAX_BILLIT_REPLY_BYTES) << true;
        QTest::newRow("200 one byte over") << 200 << qint64(MAX_BILLIT_REPLY_BYTES + 1) << false;
        QTest::newRow("500 one byte over") << 500 << qint64(MAX_BILLIT_REPLY_BYTES + 1) << false;
        QTest::newRow("200 without end") << 200 << qint64(0) << false;
    }
    void order_reply_body_is_bounded() {
        QFETCH(int, status);
        QFETCH(qint64, size);
        QFETCH(bool, read);
        TestHttpServer server;
        QVERIFY(server.listening());
        // Size 0 does not stand for an empty body here but selects the endless one, which has no
        // size to compare with.
        if (size == 0) {
            server.send_endless(status, 4 * MAX_BILLIT_REPLY_BYTES);
        } else {
            // Blanks fill the body up to the wanted size, and three of them are replaced by the
            // three digits of 815, so the length stays the same. The content is a valid order
            // reply in both cases, which leaves the size as the only reason for a refusal.
            QByteArray body(size, ' ');
            body.replace(0, 3, "815");
            server.answer(status, body);
        }
        BillitClient client = client_for(server);

        const BillitReply reply = client.create_order(CREDENTIALS, "{}");
        if (read) {
            QVERIFY2(reply.answered, qPrintable(reply.error));
            QCOMPARE(reply.body.size(), size);
            // Read through the real parser, to show that a body at the limit arrives whole and
            // that the blanks after the number do no harm.
            QCOMPARE(read_billit_order_reply(reply).order_id, std::optional<qint64>(815));
            return;
        }
        // A body that is too large counts as no answer at all, whatever its status. The part
        // already received is dropped, so no caller can take a cut-off text for an order id.
        QVERIFY(!reply.answered);
        QVERIFY(reply.body.isEmpty());
        QCOMPARE(reply.error, QStringLiteral("Het antwoord van 127.0.0.1 is groter dan 8 MiB en is niet gelezen."));
        // The parser puts the client's error on the second line under its own general line, so the
        // user still reads the reason.
        QCOMPARE(read_billit_order_reply(reply).message,
                 QStringLiteral("De Billit-koppeling is mislukt.\nHet antwoord van 127.0.0.1 is groter dan 8 MiB en "
                                "is niet gelezen."));
        // An oversized reply must not lead to a second attempt, because the order may already
        // exist.
        QCOMPARE(server.requests().size(), std::size_t(1));
    }

    void silent_server_runs_into_the_time_out() {
        TestHttpServer server;
        QVERIFY(server.listening());
        server.stay_silent();
        // The limit is short to keep the test quick, and its value comes back in the error text
        // checked below.
        BillitClient client = client_for(server, 300ms);

        QElapsedTimer clock;
        clock.start();
        const BillitReply reply = client.account_information(CREDENTIALS);
        const qint64 waited = clock.elapsed();
        QVERIFY(!reply.answered);
        QVERIFY2(reply.error.contains(QLatin1String("time-out")), qPrintable(reply.error));
        QVERIFY2(reply.error.contains(QLatin1String("300 ms")), qPrintable(reply.error));
        // The lower bound of 250 lies a little under the 300 ms limit to allow for coarse timers.
        // The upper bound is wide, so that a busy machine does not fail the test while a client
        // that hangs still does.
        QVERIFY2(waited >= 250 && waited < 5000, qPrintable(QString::number(waited)));
        QCOMPARE(server.requests().size(), std::size_t(1));
    }

    void closed_connection_is_reported() {
        TestHttpServer server;
        QVERIFY(server.listening());
        server.close_connections();
        BillitClient client = client_for(server);

        const BillitReply reply = client.account_information(CREDENTIALS);
        QVERIFY(!reply.answered);
        QVERIFY2(reply.error.contains(QLatin1String("verbrak de verbinding")), qPrintable(reply.error));
        // Asks only that the request arrived, not how often. The account request changes nothing
        // at the service, so a repeat would do no harm, unlike a repeated order.
        QVERIFY(!server.requests().empty());
    }

    void refused_connection_is_reported() {
        quint16 port = 0;
        {
            // Listening on port 0 lets the system pick a free port. The probe closes at the end of
            // the block, so nothing listens on that port any more and the connection is refused at
            // once rather than timing out.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        BillitClient client(billit_api_address(QStringLiteral("http://127.0.0.1:%1").arg(port)),
                            BillitTimeouts{2000ms, 2000ms});
        const BillitReply reply = client.account_information(CREDENTIALS);
        QVERIFY(!reply.answered);
        QVERIFY2(reply.error.contains(QLatin1String("weigerde de verbinding")), qPrintable(reply.error));
    }

    // The third column holds the start of the expected message, which shows that the right field
    // is blamed. The rows cover control characters and characters outside Latin-1, in either
    // field.
    void credentials_that_cannot_travel_in_a_header_are_refused_unsent_data() {
        QTest::addColumn<QString>("party_id");
        QTest::addColumn<QString>("api_key");
        QTest::addColumn<QString>("named");
        // Sent as it stands, this key would end its own header line and add a header X-Extra to
        // the request.
        QTest::newRow("line break in the key") << u"123"_s << u"abc\r\nX-Extra: 1"_s << u"De API-sleutel"_s;
        QTest::newRow("line feed in the party id") << u"12\n3"_s << u"abc"_s << u"De PartyID"_s;
        QTest::newRow("tab in the key") << u"123"_s << u"ab\tc"_s << u"De API-sleutel"_s;
        // Built from parts, because a plain C string would end at the NUL and the key would arrive
        // as just "ab".
        QTest::newRow("NUL in the key") << u"123"_s << QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("c"))
                                        << u"De API-sleutel"_s;
        QTest::newRow("DEL in the key") << u"123"_s << "ab\x7f" << u"De API-sleutel"_s;
        // U+0085 does fit in one Latin-1 byte, so a check on the character range alone would let
        // it through. It is refused because it is a control character.
        QTest::newRow("C1 control in the key")
            << u"123"_s << QString(QStringLiteral("ab") + QChar(0x85)) << u"De API-sleutel"_s;
        // Unicode counts these as decimal digits, so a general digit test accepts them, but they
        // have no Latin-1 byte to be sent as.
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣") << u"abc"_s << u"De PartyID"_s;
        QTest::newRow("euro sign in the key") << u"123"_s << QStringLiteral("sleutel€") << u"De API-sleutel"_s;
        // The second character lies above U+FFFF and takes two UTF-16 units in a QString, so a
        // check that goes by unit sees two surrogates instead of one digit.
        QTest::newRow("digit beyond the BMP") << QStringLiteral("1𝟙") << u"abc"_s << u"De PartyID"_s;
    }
    void credentials_that_cannot_travel_in_a_header_are_refused_unsent() {
        QFETCH(QString, party_id);
        QFETCH(QString, api_key);
        QFETCH(QString, named);
        TestHttpServer server;
        QVERIFY(server.listening());
        BillitClient client = client_for(server);

        const BillitReply reply = client.account_information(BillitCredentials{party_id, api_key});
        QVERIFY(!reply.answered);
        QVERIFY2(reply.error.startsWith(named), qPrintable(reply.error));
        // The message never quotes the key.
        QVERIFY(!reply.error.contains(api_key));
        // Keeps the event loop running for a moment, so that a request sent in spite of the error
        // would reach the server before the count.
        QTest::qWait(50);
        QVERIFY(server.requests().empty());
    }

    // Headers go out as Latin-1, one byte per character. The superscripts become b2 and b3, é
    // becomes e9 and ß becomes df, where UTF-8 would use two bytes for each. The client only
    // checks that the values can travel; it does not ask for a numeric party id.
    void latin1_characters_travel_as_single_bytes() {
        TestHttpServer server;
        QVERIFY(server.listening());
        BillitClient client = client_for(server);

        const BillitReply reply =
            client.account_information(BillitCredentials{QStringLiteral("²³"), QStringLiteral("clé-ß")});
        QVERIFY2(reply.answered, qPrintable(reply.error));
        QCOMPARE(server.requests().size(), std::size_t(1));
        QCOMPARE(server.requests().front().header("PartyID"), QByteArray("\xb2\xb3"));
        QCOMPARE(server.requests().front().header("ApiKey"), QByteArray("cl\xe9-\xdf"));
    }

    // The codes differ in what following them would do: 307 and 308 repeat the POST with its body,
    // while 303 turns it into a GET. None of them may happen, since the target is chosen by the
    // reply and not by the configuration.
    void redirect_is_not_followed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("post");
        QTest::newRow("302 on the test") << 302 << false;
        QTest::newRow("301 on the test") << 301 << false;
        QTest::newRow("307 on the order") << 307 << true;
        QTest::newRow("308 on the order") << 308 << true;
        QTest::newRow("303 on the order") << 303 << true;
    }
    void redirect_is_not_followed() {
        QFETCH(int, status);
        QFETCH(bool, post);
        TestHttpServer server;
        TestHttpServer elsewhere;
        QVERIFY(server.listening() && elsewhere.listening());
        // The target is a second live server, so a redirect that was followed would leave a
        // recorded request there instead of just failing.
        const QByteArray target = elsewhere.url().toLatin1() + "/v1/account/accountInformation";
        server.answer(status, "moved", {{"Location", target}});
        BillitClient client = client_for(server);

        const BillitReply reply =
            post ? client.create_order(CREDENTIALS, "{}") : client.account_information(CREDENTIALS);
        QVERIFY2(reply.answered, qPrintable(reply.error));
        // The redirect comes back as an ordinary answer with its own status, which
        // judge_connection_test() later counts as a refusal.
        QCOMPARE(reply.status, status);
        QCOMPARE(server.requests().size(), std::size_t(1));
        // Gives a follow-up request the time to arrive before the other server is checked.
        QTest::qWait(50);
        // The key never reaches the other address.
        QVERIFY(elsewhere.requests().empty());
    }

    void refused_base_address_sends_nothing() {
        // The address is refused because plain http is accepted for loopback hosts only. The
        // client can still be built with it: the refusal is kept in api() and comes back as the
        // error of each request tried here.
        BillitClient client(billit_api_address(QStringLiteral("http://api.billit.be")), BillitTimeouts{});
        QVERIFY(!client.api().usable());
        const BillitReply reply = client.account_information(CREDENTIALS);
        QVERIFY(!reply.answered);
        QCOMPARE(reply.error, client.api().error);
        // The message names the environment variable, so the user knows which setting to correct.
        QVERIFY(reply.error.contains(QLatin1String("TAVIMOSTO_BILLIT_API")));
    }

    // An empty second column means that the address must be refused. The accepted rows also show
    // the normal form: a lower-case scheme and no slash at the end, so that paths such as
    // /v1/orders can be appended directly.
    void base_address_data() {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("base");
        QTest::newRow("not set") << u""_s << u"https://api.billit.be"_s;
        QTest::newRow("blanks") << u"  "_s << u"https://api.billit.be"_s;
        QTest::newRow("https host") << u"https://api.sandbox.billit.be"_s << u"https://api.sandbox.billit.be"_s;
        QTest::newRow("https, trailing slash dropped")
            << u"https://example.org:8443/"_s << u"https://example.org:8443"_s;
        QTest::newRow("https upper case scheme") << u"HTTPS://example.org"_s << u"https://example.org"_s;
        QTest::newRow("http loopback") << u"http://127.0.0.1:8080"_s << u"http://127.0.0.1:8080"_s;
        QTest::newRow("http other loopback") << u"http://127.8.9.10:1"_s << u"http://127.8.9.10:1"_s;
        QTest::newRow("http localhost") << u"http://localhost:9"_s << u"http://localhost:9"_s;
        QTest::newRow("http IPv6 loopback") << u"http://[::1]:9"_s << u"http://[::1]:9"_s;
        QTest::newRow("http remote host") << u"http://api.billit.be"_s << u""_s;
        // The host only begins like a loopback address, so a comparison of the first characters
        // would wrongly accept it.
        QTest::newRow("http look-alike of loopback") << u"http://127.0.0.1.example.com"_s << u""_s;
        QTest::newRow("http private address") << u"http://192.168.1.10:80"_s << u""_s;
        QTest::newRow("http look-alike of localhost") << u"http://localhost.example.com"_s << u""_s;
        // Whatever stands before the @ is a user name. The host that would be contacted is
        // example.com.
        QTest::newRow("http loopback as the user name") << u"http://127.0.0.1@example.com"_s << u""_s;
        QTest::newRow("http any address") << u"http://0.0.0.0:8080"_s << u""_s;
        QTest::newRow("http other IPv6 address") << u"http://[::2]:9"_s << u""_s;
        QTest::newRow("other scheme") << u"ftp://127.0.0.1"_s << u""_s;
        QTest::newRow("no scheme") << u"api.billit.be"_s << u""_s;
        QTest::newRow("with a path") << u"https://example.org/api"_s << u""_s;
        QTest::newRow("with a query") << u"https://example.org?x=1"_s << u""_s;
        QTest::newRow("with a user") << u"https://me@example.org"_s << u""_s;
        QTest::newRow("rubbish") << u"https://exa mple.org"_s << u""_s;
    }
    void base_address() {
        QFETCH(QString, configured);
        QFETCH(QString, base);
        const BillitApi api = billit_api_address(configured);
        QCOMPARE(api.base, base);
        // The three results must agree: a base is present exactly when the address is usable and
        // there is no error.
        QCOMPARE(api.usable(), !base.isEmpty());
        QCOMPARE(api.error.isEmpty(), !base.isEmpty());

        // BILLIT_API itself comes from the environment variable.
        qputenv("TAVIMOSTO_BILLIT_API", configured.toUtf8());
        // Reads the same value through the environment, where it has to give the same result. Once
        // the variable is removed the default applies again, so no row leaves a setting behind for
        // the next one.
        QCOMPARE(billit_api().base, base);
        qunsetenv("TAVIMOSTO_BILLIT_API");
        QCOMPARE(billit_api().base, DEFAULT_BILLIT_API);
    }

    // Only 200 counts as connected. Other codes in the 200 range are reported as unreachable with
    // their number, because they are not the reply this request should give, while the redirect
    // and the 4xx and 5xx rows are refusals that point to the credentials.
    void connection_test_is_judged_by_status_data() {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("status_text");
        QTest::addColumn<QString>("message");
        const int connected = int(ConnectionTestOutcome::Kind::Connected);
        const int refused = int(ConnectionTestOutcome::Kind::Refused);
        const int unreachable = int(ConnectionTestOutcome::Kind::Unreachable);
        const QString refusal =
            QStringLiteral("Billit weigerde de verbinding (code %1).\nControleer PartyID en API-sleutel.");
        QTest::newRow("200") << true << 200 << u""_s << connected << u"Verbonden met Billit"_s
                             << u"De verbinding met Billit werkt. Er is niets aangemaakt of verstuurd."_s;
        QTest::newRow("401") << true << 401 << u""_s << refused << u"Verbinding mislukt"_s << refusal.arg(401);
        QTest::newRow("403") << true << 403 << u""_s << refused << u"Verbinding mislukt"_s << refusal.arg(403);
        QTest::newRow("500") << true << 500 << u""_s << refused << u"Verbinding mislukt"_s << refusal.arg(500);
        QTest::newRow("302 not followed")
            << true << 302 << u""_s << refused << u"Verbinding mislukt"_s << refusal.arg(302);
        QTest::newRow("204") << true << 204 << u""_s << unreachable << u"Verbinding mislukt"_s
                             << u"Billit kon niet worden bereikt.\nBillit antwoordde met status 204."_s;
        QTest::newRow("201") << true << 201 << u""_s << unreachable << u"Verbinding mislukt"_s
                             << u"Billit kon niet worden bereikt.\nBillit antwoordde met status 201."_s;
        // Without an answer the status is 0 and plays no part. The client's own error text becomes
        // the second line of the message.
        QTest::newRow("no reply")
            << false << 0 << u"Geen antwoord van x binnen 12 seconden (time-out)."_s << unreachable
            << u"Verbinding mislukt"_s
            << u"Billit kon niet worden bereikt.\nGeen antwoord van x binnen 12 seconden (time-out)."_s;
    }
    void connection_test_is_judged_by_status() {
        QFETCH(bool, answered);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(int, kind);
        QFETCH(QString, status_text);
        QFETCH(QString, message);
        // The body never counts.
        const ConnectionTestOutcome outcome =
            judge_connection_test(BillitReply{answered, status, QByteArray("{\"anything\":1}"), error});
        QCOMPARE(int(outcome.kind), kind);
        // connected() must agree with the kind in every row, so callers can use either of them.
        QCOMPARE(outcome.connected(), kind == int(ConnectionTestOutcome::Kind::Connected));
        QCOMPARE(outcome.status_text, status_text);
        QCOMPARE(outcome.message, message);
    }

    // The whole road of a test: the judged outcome of real replies and of a silent server.
    void connection_test_against_the_server_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << 200 << u"De verbinding met Billit werkt. Er is niets aangemaakt of verstuurd."_s;
        QTest::newRow("401") << 401
                             << u"Billit weigerde de verbinding (code 401).\nControleer PartyID en API-sleutel."_s;
        QTest::newRow("204") << 204 << u"Billit kon niet worden bereikt.\nBillit antwoordde met status 204."_s;
        // Status 0 marks the silent server. The 200 ms in this text is the time-out that the test
        // gives its client, so the two have to change together.
        QTest::newRow("silent")
            << 0 << u"Billit kon niet worden bereikt.\nGeen antwoord van 127.0.0.1 binnen 200 ms (time-out)."_s;
    }
    void connection_test_against_the_server() {
        QFETCH(int, status);
        QFETCH(QString, message);
        TestHttpServer server;
        QVERIFY(server.listening());
        if (status == 0)
            server.stay_silent();
        else
            server.answer(status, "{}");
        BillitClient client = client_for(server, 200ms);
        // Runs the client and the judgement together, so that the error text of a real time-out is
        // checked in the form the user gets to see.
        QCOMPARE(judge_connection_test(client.account_information(CREDENTIALS)).message, message);
    }

    // Billit is reached over HTTPS: the program carries a TLS backend (OpenSSL on Linux, Windows' own schannel,
    // linked into the static Windows program), and a request to an https address opens with a TLS handshake.
    void https_address_starts_a_tls_handshake() {
        // A bare TCP server is enough, because only the first bytes from the client matter. It
        // never answers the handshake, so the request is bound to fail.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QByteArray first_bytes;
        // The lambdas hold references to locals of this test. They run while account_information()
        // waits, because the server lives in the same thread and needs the event loop that runs
        // during that wait.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &first_bytes] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [socket, &first_bytes] { first_bytes += socket->readAll(); });
        });
        const BillitApi api = billit_api_address(u"https://127.0.0.1:%1"_s.arg(server.serverPort()));
        QVERIFY(api.usable());
        BillitClient client(api, BillitTimeouts{2000ms, 2000ms});
        const BillitReply reply = client.account_information(CREDENTIALS);
        QVERIFY(!reply.answered);
        // A TLS record of type handshake (22) whose first message is a ClientHello (1): no byte of the request
        // itself went out in clear.
        QVERIFY2(first_bytes.size() >= 6, first_bytes.toHex().constData());
        // A TLS record starts with five bytes: the type, two for the version and two for the
        // length. Byte 0 is therefore the record type, byte 1 the major version, which is 3 in
        // TLS, and byte 5 the type of the first handshake message.
        QCOMPARE(static_cast<unsigned char>(first_bytes[0]), 22);
        QCOMPARE(static_cast<unsigned char>(first_bytes[1]), 3);
        QCOMPARE(static_cast<unsigned char>(first_bytes[5]), 1);
        // Looks for a piece of the path and for a header name. Either one would show that the HTTP
        // request had been written to the socket without encryption.
        QVERIFY(!first_bytes.contains("accountInformation") && !first_bytes.contains("ApiKey"));
    }
};

// Creates a QCoreApplication, which gives the network classes their event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestBillitClient)
#include "test_billit_client.moc"

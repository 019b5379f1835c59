// The hours message envelope: the data marker, the encoded word, the lenient base64 decoding, the UTF-8 and
// strict JSON checks, the format check and the rules by which JSON values become the texts and flags of an
// incoming entry. Nothing here touches the store.
#include "incoming/hours_reader.h"
#include "incoming/incoming_entry.h"
#include "incoming/json_text.h"
#include "incoming/lenient_base64.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Coarser than HoursFailure, since a test here needs to know if a text was read, was no message or
// was damaged. The names are unscoped, so table rows can write int(Read) directly.
enum Outcome { Read, NotAMessage, Damaged };

// Makes the word that follows the marker in a message. It uses the URL-safe alphabet and leaves
// out the trailing equals signs unless padded is set, so that rows can show both spellings of the
// same bytes.
QString encoded(const QByteArray& json, bool padded = false) {
    QByteArray::Base64Options options = QByteArray::Base64UrlEncoding;
    if (!padded)
        options |= QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(json.toBase64(options));
}

// A small payload whose UTF-8 length leaves the given remainder after division by 3, so that its unpadded
// encoding has that many characters (0, 2 or 3) beyond whole groups of four.
QByteArray payload_json(const QByteArray& name, int remainder) {
    // The name goes in as it stands, without JSON escaping, so it must hold no quote, backslash or
    // control character.
    QByteArray json = R"({"version":1,"entries":[],"employeeName":")" + name + R"("})";
    // Trailing spaces are JSON white space, so they change the length but not the object read.
    // With "Jan" the text is 47 bytes: remainder 2 needs no space, remainder 0 one (48) and
    // remainder 1 two (49). The remainder must be 0, 1 or 2, or the loop never ends.
    while (json.size() % 3 != remainder)
        json += ' ';
    return json;
}

// Expected objects come from Qt's own parser and not from parse_strict_json, so that the reader is
// compared with an independent result. Text that Qt cannot parse gives an empty object here, not
// an error.
QJsonObject object_of(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

// Folds the failures other than NotAMessage into Damaged, so DamagedMessage and DamagedDocument
// look the same to tests that use it. An unset failure means that the payload was read.
Outcome outcome_of(const HoursPayload& read) {
    if (!read.failure)
        return Read;
    return *read.failure == HoursFailure::NotAMessage ? NotAMessage : Damaged;
}

// Wraps JSON as an unpadded word after a line of ordinary text. Tests built on this therefore go
// through the marker search and the missing padding as well as the check they are about.
QString message_of(const QByteArray& json) {
    return QStringLiteral("Uren van deze week:\nVEDO_RASK_DATA:") + encoded(json);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named like another plus _data fills the
// table for it, one run for each row. Renaming one of such a pair without the other breaks the
// link. Because the class sits in a .cpp file with Q_OBJECT, the .moc include at the end is needed
// to build it.
class TestHoursReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows for finding the word and decoding it. The payload column is compared when the outcome
    // is Read, so the other rows leave it empty.
    void message_envelope_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("payload"); // the JSON that must come out when read

        // 48, 49 and 47 bytes give words of 64, 66 and 63 characters without padding: whole
        // groups, two over and three over.
        const QByteArray whole = payload_json("Jan", 0);
        const QByteArray two_over = payload_json("Jan", 1);
        const QByteArray three_over = payload_json("Jan", 2);
        const QByteArray other = payload_json("Piet", 0);
        const QString word = encoded(whole);
        const QString marker = QStringLiteral("VEDO_RASK_DATA:");

        QTest::newRow("text around the marker") << "Hier mijn uren " + marker + word + " groeten" << int(Read) << whole;
        QTest::newRow("payload on the next line") << "Uren:\n" + marker + "\r\n" + word + "\n" << int(Read) << whole;
        // A no-break space and a tab come before the word and an em space ends it. If the em space
        // did not end the word, it would count as a non-ASCII character inside it and the message
        // would be damaged.
        QTest::newRow("Unicode spaces around the word")
            << marker + QString(QChar(0x00A0)) + u'\t' + word + QChar(0x2003) + "verder" << int(Read) << whole;
        QTest::newRow("marker twice: the last one counts")
            << marker + word + " en nog eens " + marker + encoded(other) << int(Read) << other;
        // There is no falling back to the earlier word, although that one is good: "@@@@" after
        // the last marker decides the outcome.
        QTest::newRow("marker twice: a damaged last word")
            << marker + word + " " + marker + "@@@@" << int(Damaged) << QByteArray();

        // decode_lenient_base64 itself refuses missing pads, as its own table shows, so the reader
        // has to supply them before it decodes.
        QTest::newRow("without padding") << marker + encoded(two_over) << int(Read) << two_over;
        QTest::newRow("with padding") << marker + encoded(two_over, true) << int(Read) << two_over;
        QTest::newRow("three over without padding") << marker + encoded(three_over) << int(Read) << three_over;

        // The full stop is skipped as data, but these results fit padding counted over the whole
        // word, stop included. Here 64 + 1 = 65 characters call for three pads, which whole groups
        // do not need, and the data stays readable.
        QTest::newRow("glued full stop, whole groups") << marker + word + "." << int(Read) << whole;
        // 66 + 1 = 67 characters leave room for one pad where two data characters over need two.
        // In the next row 63 + 1 = 64 leaves room for none where one is needed. Both are damaged.
        QTest::newRow("glued full stop, two over") << marker + encoded(two_over) + "." << int(Damaged) << QByteArray();
        QTest::newRow("glued full stop, three over")
            << marker + encoded(three_over) + "." << int(Damaged) << QByteArray();
        // The word now carries its own pads ahead of the stop, so the data is complete whatever is
        // added after it.
        QTest::newRow("glued full stop after padding, two over")
            << marker + encoded(two_over, true) + "." << int(Read) << two_over;
        QTest::newRow("glued full stop after padding, three over")
            << marker + encoded(three_over, true) + "." << int(Read) << three_over;
        QTest::newRow("skipped characters inside the word")
            << marker + word.left(8) + "**" + word.mid(8) << int(Read) << whole;

        // 65 data characters leave one over. It holds 6 bits, less than a byte, so no amount of
        // padding can complete it.
        QTest::newRow("remainder of one data character") << marker + word + "A" << int(Damaged) << QByteArray();
        // Unlike the skipped "**" above, a character outside ASCII makes the word damaged.
        QTest::newRow("non-ASCII inside the word")
            << marker + word.left(8) + QChar(0x00E9) + word.mid(8) << int(Damaged) << QByteArray();
        // The marker alone makes a text a message, so nothing usable after it means damaged and
        // not NotAMessage. An empty word does decode, to no bytes, but empty text is not valid
        // JSON.
        QTest::newRow("only blanks after the marker") << "tekst " + marker + "   \n  " << int(Damaged) << QByteArray();
        QTest::newRow("marker at the very end") << "tekst " + marker << int(Damaged) << QByteArray();

        QTest::newRow("no marker") << QStringLiteral("Hallo, tot morgen!") << int(NotAMessage) << QByteArray();
        QTest::newRow("empty text") << QString() << int(NotAMessage) << QByteArray();
        // The marker is matched exactly: other case or a missing colon leaves an ordinary text,
        // even with a good word after it.
        QTest::newRow("marker in lower case") << "vedo_rask_data:" + word << int(NotAMessage) << QByteArray();
        QTest::newRow("marker without colon") << "VEDO_RASK_DATA " + word << int(NotAMessage) << QByteArray();
    }

    // The outcome travels through the table as int and is cast back, so that both sides of the
    // comparison have the same type.
    void message_envelope() {
        QFETCH(QString, text);
        QFETCH(int, outcome);
        QFETCH(QByteArray, payload);
        const HoursPayload read = read_hours_message(text);
        QCOMPARE(outcome_of(read), Outcome(outcome));
        if (outcome == Read)
            QCOMPARE(read.payload, object_of(payload));
    }

    // A word in the standard alphabet must give the same payload as the URL-safe one that toBase64
    // made.
    void both_alphabets_read_the_same() {
        // '?' and '>' give the sextets 62 and 63 in most positions.
        const QByteArray json = payload_json("?>?>>?>?>", 0);
        // The name starts after 42 bytes, on a group boundary, so the last character of each of
        // its groups is the low six bits of every third byte. '?' (0x3F) gives 63, written '_',
        // and '>' (0x3E) gives 62, written '-'.
        const QString url_safe = encoded(json);
        // Without both characters in the word, the replacement below would change nothing for one
        // of them and the test would prove less than it seems to.
        QVERIFY(url_safe.contains(u'-') && url_safe.contains(u'_'));
        QString standard = url_safe;
        standard.replace(u'-', u'+').replace(u'_', u'/');

        const HoursPayload read = read_hours_message(QStringLiteral("VEDO_RASK_DATA:") + standard);
        QVERIFY(!read.failure);
        QCOMPARE(read.payload.value("employeeName").toString(), QStringLiteral("?>?>>?>?>"));
    }

    // The rules of the decoder on its own, without the padding that the reader supplies. Pads
    // count here: two data characters over need two and three over need one. The expected bytes
    // are C strings, which end at the first zero byte, so a row with a zero byte would need an
    // explicit length.
    void lenient_base64_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty") << QString() << true << QByteArray();
        QTest::newRow("whole group") << QStringLiteral("QUJD") << true << QByteArray("ABC");
        QTest::newRow("two over, two pads") << QStringLiteral("QQ==") << true << QByteArray("A");
        QTest::newRow("two over, one pad") << QStringLiteral("QQ=") << false << QByteArray();
        QTest::newRow("two over, no pad") << QStringLiteral("QUJDQQ") << false << QByteArray();
        QTest::newRow("three over, one pad") << QStringLiteral("QUI=") << true << QByteArray("AB");
        QTest::newRow("three over, no pad") << QStringLiteral("QUI") << false << QByteArray();
        // Three pads would fill the group to four characters, but a single data character still
        // cannot make a byte.
        QTest::newRow("one over") << QStringLiteral("QUJDQ===") << false << QByteArray();
        QTest::newRow("skipped characters between data") << QStringLiteral("Q.U*J D") << true << QByteArray("ABC");
        QTest::newRow("skipped character between pads") << QStringLiteral("QQ=.=") << true << QByteArray("A");
        // Q and R are 16 and 17, so the bits are 010000 010001: the first eight make 'A' and the
        // last four, 0001, are dropped without an error. "QQ==" gives the same byte.
        QTest::newRow("leftover bits dropped") << QStringLiteral("QR==") << true << QByteArray("A");
        // Data after the pads cancels them. What counts is QQQUJD, six data characters, so two are
        // over and no pad follows the last one.
        QTest::newRow("pads before further data are skipped") << QStringLiteral("QQ==QUJD") << false << QByteArray();
        // The same rule with a good end: without the pads the data is QUJD, a whole group.
        QTest::newRow("pads in the middle of a whole word") << QStringLiteral("QU==JD") << true << QByteArray("ABC");
        // 62, 63, 62, 63 is 111110 111111 111110 111111, which regroups into FB FF BF.
        QTest::newRow("url-safe 62 and 63") << QStringLiteral("-_-_") << true << QByteArray("\xFB\xFF\xBF");
        QTest::newRow("standard 62 and 63") << QStringLiteral("+/+/") << true << QByteArray("\xFB\xFF\xBF");
        // The first and last character of each range in the alphabet: 0, 25, 26, 51, 52, 61, 62
        // and 63. A range that is off by one would change a byte here.
        QTest::newRow("all values") << QStringLiteral("AZaz09-_") << true << QByteArray("\x01\x96\xb3\xd3\xdf\xbf");
    }

    void lenient_base64() {
        QFETCH(QString, word);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> decoded = decode_lenient_base64(word);
        QCOMPARE(decoded.has_value(), valid);
        if (valid)
            QCOMPARE(*decoded, bytes);
    }

    // Decides what counts as JSON at all; what a message requires of its content is in
    // format_check_data. The valid rows matter as much as the others, since they keep the parser
    // from refusing what the grammar allows.
    void strict_json_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("object") << QByteArray(R"({"a":[1,-2.5e3,"x",true,false,null,{}]})") << true;
        QTest::newRow("white space around") << QByteArray(" \t\r\n[1] \n") << true;
        QTest::newRow("bare number") << QByteArray("5") << true;
        QTest::newRow("bare string") << QByteArray(R"("x")") << true;
        QTest::newRow("escapes") << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud800\"]") << true;
        QTest::newRow("raw UTF-8") << QByteArray("[\"caf\xC3\xA9\"]") << true;
        // Together with "too deep" this brackets the nesting limit: 1000 levels must pass and 5000
        // must fail. The exact limit is not fixed by these rows.
        QTest::newRow("deep but within reach") << QByteArray(1000, '[') + QByteArray(1000, ']') << true;

        QTest::newRow("empty") << QByteArray() << false;
        // is_utf8 accepts these same bytes, so it is this parser that turns away a byte-order
        // mark.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{}") << false;
        QTest::newRow("fraction without leading digit") << QByteArray("[.5]") << false;
        QTest::newRow("fraction without digits") << QByteArray("[1.]") << false;
        QTest::newRow("exponent without digits") << QByteArray("[1e]") << false;
        QTest::newRow("leading zero") << QByteArray("[01]") << false;
        QTest::newRow("plus sign") << QByteArray("[+1]") << false;
        QTest::newRow("lone minus") << QByteArray("[-]") << false;
        // This is an ordinary literal, so \t is a real tab byte in the JSON string. The next two
        // rows are raw literals, in which the backslash itself reaches the parser.
        QTest::newRow("raw tab in a string") << QByteArray("[\"a\tb\"]") << false;
        QTest::newRow("unknown escape") << QByteArray(R"(["\x"])") << false;
        QTest::newRow("short unicode escape") << QByteArray(R"(["\u12"])") << false;
        QTest::newRow("unterminated string") << QByteArray("[\"abc") << false;
        QTest::newRow("trailing comma in a list") << QByteArray("[1,]") << false;
        QTest::newRow("trailing comma in an object") << QByteArray(R"({"a":1,})") << false;
        QTest::newRow("missing comma") << QByteArray(R"({"a":1 "b":2})") << false;
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})") << false;
        QTest::newRow("key that is no string") << QByteArray("{1:2}") << false;
        QTest::newRow("leading comma") << QByteArray("[,1]") << false;
        QTest::newRow("single quotes") << QByteArray("['a']") << false;
        QTest::newRow("NaN") << QByteArray("[NaN]") << false;
        QTest::newRow("cut-off literal") << QByteArray("[tru]") << false;
        // JSON white space is just space, tab, line feed and carriage return.
        QTest::newRow("form feed as space") << QByteArray("\f[1]") << false;
        QTest::newRow("two values") << QByteArray("[1] [2]") << false;
        QTest::newRow("two bare values") << QByteArray("1,2") << false;
        QTest::newRow("unclosed list") << QByteArray("[[1]") << false;
        // The grammar allows this number, but a double ends near 1.8e308, so it has no finite
        // value to hold.
        QTest::newRow("too large for a double") << QByteArray("[1e400]") << false;
        QTest::newRow("too deep") << QByteArray(5000, '[') + QByteArray(5000, ']') << false;
    }

    void strict_json() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QCOMPARE(parse_strict_json(text).has_value(), valid);
    }

    void utf8_check_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ASCII") << QByteArray("{}") << true;
        QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80") << true;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{}") << true;
        QTest::newRow("stray continuation byte") << QByteArray("a\x80") << false;
        QTest::newRow("cut-off sequence at the end") << QByteArray("a\xE2\x82") << false;
        // C0 AF carries the bits of 0x2F, a slash, which must be written as one byte. ED A0 80
        // below carries U+D800 and F4 90 80 80 carries U+110000, one past the last code point.
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    }

    void utf8_check() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(is_utf8(bytes), valid);
    }

    // Checks write_json by reading its output back with the strict parser. The comparison is by
    // value: the order of keys and the spelling of escapes may differ from the source.
    void written_json_reads_back_the_same() {
        const QByteArray source = R"({"b":[2.0,7,-0.5,1e20,9223372036854775807,true,null,{}],)"
                                  "\"a\":\"caf\\u00e9 \\ud83d\\ude00 \\ud800 \\\"q\\\" \\\\ \\n \\u0001\"}";
        const QJsonValue value = *parse_strict_json(source);
        const QByteArray written = write_json(value);

        QVERIFY(written.contains("caf\xC3\xA9 \xF0\x9F\x98\x80")); // non-ASCII as itself
        // Raw bytes for an unpaired surrogate would not be valid UTF-8, so the escape is the one
        // form that can be read back.
        QVERIFY(written.contains("\\ud800"));                      // an unpaired surrogate as its escape
        const std::optional<QJsonValue> again = parse_strict_json(written);
        QVERIFY(again.has_value());
        QCOMPARE(*again, value);
        // Numbers keep their kind: whole ones (Qt holds 2.0 as the whole number 2) stay whole, fractions and
        // numbers beyond 64 bits stay doubles.
        const QJsonArray numbers = again->toObject().value("b").toArray();
        QCOMPARE(json_integer(numbers.at(0)), std::optional<qint64>(2));
        QCOMPARE(json_integer(numbers.at(1)), std::optional<qint64>(7));
        QVERIFY(!json_integer(numbers.at(2)).has_value());
        // 1e20 is whole but above 2^63, about 9.22e18, so it has no 64-bit integer form.
        QVERIFY(!json_integer(numbers.at(3)).has_value());
        // A double would round this to 2^63, so getting the exact number back shows that it was
        // kept as an integer through both parsing and writing.
        QCOMPARE(json_integer(numbers.at(4)), std::optional<qint64>(9223372036854775807));
    }

    void a_string_opening_with_feff_keeps_it_data() {
        QTest::addColumn<QByteArray>("json");
        // The literal is split after the mark because a C++ hex escape takes in the hex digits
        // that follow: "\xBFAcme" would read BFAc as one number.
        QTest::newRow("raw UTF-8") << QByteArray("{\"\xEF\xBB\xBF"
                                                 "k\":\"\xEF\xBB\xBF"
                                                 "Acme\"}");
        QTest::newRow("escaped") << QByteArray(R"({"\ufeffk":"\uFEFFAcme"})");
    }
    void a_string_opening_with_feff_keeps_it() {
        // U+FEFF at the start of a key or text is a character like any other there, however it was written.
        QFETCH(QByteArray, json);
        const QString feff(QChar(0xFEFF));
        const QJsonObject object = parse_strict_json(json)->toObject();
        // Comparing the whole list of keys shows that the mark was neither dropped nor turned into
        // a second key.
        QCOMPARE(object.keys(), QStringList{feff + "k"});
        QCOMPARE(object.value(feff + "k").toString(), feff + "Acme");
        QVERIFY(!object.contains("k"));
        QCOMPARE(*parse_strict_json(write_json(object)), QJsonValue(object));
    }

    void a_document_key_opening_with_feff_is_no_version() {
        // As in a message, where the same key never counted as "version".
        QTemporaryDir folder;
        const QString path = folder.filePath("uren.tavimosto");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"\xEF\xBB\xBF"
                   "version\":1,\"entries\":[]}");
        // Closing flushes what QFile has buffered, so that the reader finds the whole text on
        // disk.
        file.close();
        const HoursDocument document = read_hours_document(path);
        QVERIFY(!document.failure);
        // The document gives no failure of its own; the refusal comes when its message is read.
        // Had the mark been dropped on the way, the key would have become "version" and the
        // outcome Read.
        QCOMPARE(outcome_of(read_hours_message(document.message)), Damaged);
        QCOMPARE(outcome_of(read_hours_message(message_of("{\"\xEF\xBB\xBF"
                                                          "version\":1,\"entries\":[]}"))),
                 Damaged);
    }

    // The smallest content a message needs: an object at the top with a version equal to 1 or 2
    // and a list of entries. The rows that are not read must come out as Damaged, never as
    // NotAMessage, because the marker was there.
    void format_check_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("read");

        QTest::newRow("version 1") << QByteArray(R"({"version":1,"entries":[]})") << true;
        QTest::newRow("version 2") << QByteArray(R"({"version":2,"entries":[]})") << true;
        // The version is compared by value, not by spelling, so 2.0 and 1e0 pass.
        QTest::newRow("version 2.0") << QByteArray(R"({"version":2.0,"entries":[]})") << true;
        QTest::newRow("version 1e0") << QByteArray(R"({"version":1e0,"entries":[]})") << true;
        // true counts as 1 and so passes, while false below does not. The text "2" is refused, so
        // texts are not converted to numbers.
        QTest::newRow("version true") << QByteArray(R"({"version":true,"entries":[]})") << true;
        QTest::newRow("unknown keys ignored") << QByteArray(R"({"version":1,"entries":[],"x":{"y":[]}})") << true;
        // The last of two equal keys decides, for good and for bad: here it replaces two wrong
        // values, and in "later version counts" it spoils a good one.
        QTest::newRow("later of two equal keys")
            << QByteArray(R"({"version":"2","entries":{},"version":2,"entries":[]})") << true;

        QTest::newRow("version \"2\"") << QByteArray(R"({"version":"2","entries":[]})") << false;
        QTest::newRow("version 3") << QByteArray(R"({"version":3,"entries":[]})") << false;
        QTest::newRow("version 1.5") << QByteArray(R"({"version":1.5,"entries":[]})") << false;
        QTest::newRow("version false") << QByteArray(R"({"version":false,"entries":[]})") << false;
        QTest::newRow("version null") << QByteArray(R"({"version":null,"entries":[]})") << false;
        QTest::newRow("version in a list") << QByteArray(R"({"version":[1],"entries":[]})") << false;
        QTest::newRow("version missing") << QByteArray(R"({"entries":[]})") << false;
        QTest::newRow("later version counts") << QByteArray(R"({"version":1,"version":"1","entries":[]})") << false;
        QTest::newRow("entries missing") << QByteArray(R"({"version":1})") << false;
        QTest::newRow("entries an object") << QByteArray(R"({"version":1,"entries":{}})") << false;
        QTest::newRow("entries null") << QByteArray(R"({"version":1,"entries":null})") << false;
        QTest::newRow("a list") << QByteArray(R"([{"version":1,"entries":[]}])") << false;
        QTest::newRow("a number") << QByteArray("1") << false;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"version\":1,\"entries\":[]}") << false;
        QTest::newRow("not UTF-8") << QByteArray("{\"version\":1,\"entries\":[],\"x\":\"\xC0\xAF\"}") << false;
        QTest::newRow("not strict JSON") << QByteArray(R"({"version":1,"entries":[],"x":.5})") << false;
    }

    void format_check() {
        QFETCH(QByteArray, json);
        QFETCH(bool, read);
        const HoursPayload result = read_hours_message(message_of(json));
        QCOMPARE(outcome_of(result), read ? Read : Damaged);
    }

    // Two separate questions about a value: does it have a text form, and does it count as
    // present? Neither follows from the other: 0 has the text "0" but is not present, while true
    // is present but has no text.
    void json_value_rules_data() {
        QTest::addColumn<QByteArray>("value"); // JSON text of the value
        QTest::addColumn<bool>("has_text");
        QTest::addColumn<QString>("text"); // the text form, when it has one
        QTest::addColumn<bool>("present");

        QTest::newRow("text") << QByteArray(R"("Acme")") << true << u"Acme"_s << true;
        QTest::newRow("blanks") << QByteArray(R"("  ")") << true << u"  "_s << true;
        QTest::newRow("empty text") << QByteArray(R"("")") << true << u""_s << false;
        // Any text that is not empty is present, whatever it says; the JSON value false is not.
        QTest::newRow("text false") << QByteArray(R"("false")") << true << u"false"_s << true;
        QTest::newRow("whole number") << QByteArray("17") << true << u"17"_s << true;
        QTest::newRow("zero") << QByteArray("0") << true << u"0"_s << false;
        // Whole values take the integer form, so 0.0 becomes "0", 2.0 becomes "2" and 1e3 becomes
        // "1000".
        QTest::newRow("zero point zero") << QByteArray("0.0") << true << u"0"_s << false;
        QTest::newRow("negative") << QByteArray("-7") << true << u"-7"_s << true;
        QTest::newRow("2.0") << QByteArray("2.0") << true << u"2"_s << true;
        QTest::newRow("exponent form") << QByteArray("1e3") << true << u"1000"_s << true;
        QTest::newRow("fraction") << QByteArray("2.5") << true << u"2.5"_s << true;
        QTest::newRow("small fraction") << QByteArray("0.00001") << true << u"1e-05"_s << true;
        QTest::newRow("largest 64-bit") << QByteArray("9223372036854775807") << true << u"9223372036854775807"_s
                                        << true;
        QTest::newRow("smallest 64-bit") << QByteArray("-9223372036854775808") << true << u"-9223372036854775808"_s
                                         << true;
        // One past the largest 64-bit integer: still a number other than zero and so present, but
        // with no text form. As a double, the value below -2^63 rounds to -2^63 itself, which
        // would fit, yet it must have no text either.
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << false << u""_s << true;
        QTest::newRow("below -2^63") << QByteArray("-9223372036854775809") << false << u""_s << true;
        QTest::newRow("1e19") << QByteArray("1e19") << false << u""_s << true;
        QTest::newRow("true") << QByteArray("true") << false << u""_s << true;
        QTest::newRow("false") << QByteArray("false") << false << u""_s << false;
        QTest::newRow("null") << QByteArray("null") << false << u""_s << false;
        QTest::newRow("list") << QByteArray("[0]") << false << u""_s << true;
        QTest::newRow("empty list") << QByteArray("[]") << false << u""_s << false;
        QTest::newRow("object") << QByteArray(R"({"a":1})") << false << u""_s << true;
        QTest::newRow("empty object") << QByteArray("{}") << false << u""_s << false;
    }

    void json_value_rules() {
        // The reader and a keyed incoming entry record take every value by the same rules.
        QFETCH(QByteArray, value);
        QFETCH(bool, has_text);
        QFETCH(QString, text);
        QFETCH(bool, present);
        // The value is spliced in as JSON text under three keys, so it passes through the strict
        // parser like the content of a message. One parsed copy can then stand for all three.
        const QJsonObject record = parse_strict_json(R"({"deviceEntryId":)" + value + R"(,"companyName":)" + value +
                                                     R"(,"billable":)" + value + "}")
                                       ->toObject();
        const QJsonValue parsed = record.value("billable");
        const std::optional<QString> expected = has_text ? std::optional<QString>(text) : std::nullopt;

        QCOMPARE(text_form(parsed), expected);
        QCOMPARE(is_present(parsed), present);
        // Needs both answers: 0 and empty text have a text form but give nothing here, and true
        // gives nothing because it has no text.
        QCOMPARE(present_text(parsed), present ? expected : std::nullopt);
        QCOMPARE(billable_flag(parsed), present ? 1 : 0);

        const IncomingEntry entry = incoming_entry(record);
        // Entry texts follow text_form and not present_text, so 0 arrives as "0" and an empty text
        // stays an empty text instead of becoming absent.
        QCOMPARE(entry.device_entry_id, expected);
        QCOMPARE(entry.company_name, expected);
        // A billable key that holds null gives 0, whereas leaving the key out gives 1.
        QCOMPARE(entry.billable, present ? 1 : 0);
    }

    void incoming_entry_of_missing_keys() {
        // Missing keys stay absent for the store to fill in; a missing billable is billable.
        QCOMPARE(incoming_entry(QJsonObject()), IncomingEntry());
        QCOMPARE(incoming_entry(QJsonObject()).billable, 1);
        // Each field is set from its own key with a distinct value, so two swapped fields would
        // show. Unknown keys such as "other" are ignored, and the number 4711 becomes text.
        const IncomingEntry entry = incoming_entry(object_of(R"({"employeeName":"Piet","employeeEmail":"p@x.test",
            "workDate":"2024-06-03","startTime":"9:00","endTime":"10:00","customerName":"Acme","customerVatNumber":"BE1",
            "taskDescription":"Montage","category":"Werk","employeeRole":"Monteur","employeeNumber":4711,"other":"x"})"));
        QCOMPARE(entry.device_entry_id, std::optional<QString>());
        QCOMPARE(entry.employee_name, std::optional<QString>("Piet"));
        QCOMPARE(entry.employee_email, std::optional<QString>("p@x.test"));
        QCOMPARE(entry.work_date, std::optional<QString>("2024-06-03"));
        QCOMPARE(entry.start_time, std::optional<QString>("9:00"));
        QCOMPARE(entry.end_time, std::optional<QString>("10:00"));
        QCOMPARE(entry.customer_name, std::optional<QString>("Acme"));
        QCOMPARE(entry.customer_vat_number, std::optional<QString>("BE1"));
        QCOMPARE(entry.task_description, std::optional<QString>("Montage"));
        QCOMPARE(entry.category, std::optional<QString>("Werk"));
        QCOMPARE(entry.company_name, std::optional<QString>());
        QCOMPARE(entry.employee_role, std::optional<QString>("Monteur"));
        QCOMPARE(entry.employee_number, std::optional<QString>("4711"));
        QCOMPARE(entry.billable, 1);
    }

    // Fixes the exact wording for each failure. outcome_of does not tell the two damaged kinds
    // apart, so their difference is checked here.
    void failure_texts() {
        QCOMPARE(failure_message(HoursFailure::NotAMessage), QStringLiteral("Dit is geen geldig Tavimosto-bericht."));
        QCOMPARE(failure_message(HoursFailure::DamagedMessage),
                 QStringLiteral("Het WhatsApp-bericht is beschadigd of onvolledig."));
        QCOMPARE(failure_message(HoursFailure::DamagedDocument),
                 QStringLiteral("Dit Tavimosto-document is beschadigd of ongeldig."));
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestHoursReader)
#include "test_hours_reader.moc"

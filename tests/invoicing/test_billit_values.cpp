// The check of the typed Billit credentials: what is accepted (trimmed, digits of any script) and what is
// refused with which message.
#include "invoicing/billit_values.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test finds the tests through the private slots: it calls a slot ending in _data once to fill
// the table, then runs the slot of the same name without that ending once per row. A new case is
// therefore a new row, in the order of the addColumn calls.
class TestBillitValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void accepted_values_are_trimmed_data() {
        QTest::addColumn<QString>("party_text");
        QTest::addColumn<QString>("key_text");
        QTest::addColumn<QString>("party_id");
        QTest::addColumn<QString>("api_key");
        QTest::newRow("plain") << u"123456"_s << u"sk-abc"_s << u"123456"_s << u"sk-abc"_s;
        QTest::newRow("blanks around") << u"  123 "_s << u" sk-abc  "_s << u"123"_s << u"sk-abc"_s;
        // Trimming touches the ends only: the blank inside "sk abc" stays part of the key, while
        // the same blank inside a party id is refused further down.
        QTest::newRow("tabs, line breaks and no-break spaces around")
            << QStringLiteral("\t\u00a0 42\n") << QStringLiteral("\r\nsk abc\t") << u"42"_s << u"sk abc"_s;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣") << u"k"_s << QStringLiteral("١٢٣") << u"k"_s;
        QTest::newRow("Devanagari digits") << QStringLiteral("४२") << u"k"_s << QStringLiteral("४२") << u"k"_s;
        QTest::newRow("full-width digits") << QStringLiteral("１２") << u"k"_s << QStringLiteral("１２") << u"k"_s;
        // Superscript and circled digits have a Unicode digit value but are not decimal digits
        // (category Nd), so a check on that category alone would refuse these two rows.
        QTest::newRow("superscript digits") << QStringLiteral("²³¹") << u"k"_s << QStringLiteral("²³¹") << u"k"_s;
        QTest::newRow("circled digit") << QStringLiteral("①7") << u"k"_s << QStringLiteral("①7") << u"k"_s;
        // Each of these digits is a surrogate pair, so the text holds two characters in four
        // UTF-16 units. The check has to go by code point; looked at one by one, the units are no
        // digits.
        QTest::newRow("digits beyond the BMP") << QStringLiteral("𝟙𝟚") << u"k"_s << QStringLiteral("𝟙𝟚") << u"k"_s;
        // The id is kept as text. A detour through a number would turn "007" into "7".
        QTest::newRow("leading zeros kept") << u"007"_s << u"k"_s << u"007"_s << u"k"_s;
    }
    void accepted_values_are_trimmed() {
        QFETCH(QString, party_text);
        QFETCH(QString, key_text);
        QFETCH(QString, party_id);
        QFETCH(QString, api_key);
        const BillitCredentials credentials = billit_values(party_text, key_text);
        QCOMPARE(credentials.party_id, party_id);
        QCOMPARE(credentials.api_key, api_key);
    }

    void refused_values_give_their_message_data() {
        QTest::addColumn<QString>("party_text");
        QTest::addColumn<QString>("key_text");
        QTest::addColumn<QString>("message");
        const QString party = QStringLiteral("Vul een geldig numeriek PartyID in.");
        const QString key = QStringLiteral("Vul je Billit API-sleutel in.");
        // With both fields wrong, the party id is reported first and the key is not mentioned.
        QTest::newRow("both empty: only the party id") << u""_s << u""_s << party;
        QTest::newRow("blank party id") << u"   "_s << u"k"_s << party;
        QTest::newRow("blank inside") << u"12 34"_s << u"k"_s << party;
        QTest::newRow("letter among digits") << u"12a4"_s << u"k"_s << party;
        QTest::newRow("sign") << u"-12"_s << u"k"_s << party;
        QTest::newRow("decimal point") << u"1.5"_s << u"k"_s << party;
        // This row and the next two have a numeric value in Unicode (one half, 12 and 3) but no
        // digit value, which is where the line between accepted and refused runs.
        QTest::newRow("fraction") << QStringLiteral("½") << u"k"_s << party;
        QTest::newRow("Roman numeral") << QStringLiteral("Ⅻ") << u"k"_s << party;
        QTest::newRow("CJK numeral") << QStringLiteral("三") << u"k"_s << party;
        // 0xD835 is the first half of the pair that encodes 𝟙 in the accepted rows; without its
        // second half it is no character at all.
        QTest::newRow("lone surrogate") << QString(QChar(0xd835)) << u"k"_s << party;
        QTest::newRow("empty key") << u"123"_s << u""_s << key;
        // The key is trimmed before it is tested for emptiness, so blanks count as no key.
        QTest::newRow("key of blanks") << u"123"_s << u" \t "_s << key;
    }
    void refused_values_give_their_message() {
        QFETCH(QString, party_text);
        QFETCH(QString, key_text);
        QFETCH(QString, message);
        try {
            billit_values(party_text, key_text);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test as well.
            QFAIL("billit_values accepted the values");
        } catch (const InvalidBillitValues& error) {
            QCOMPARE(error.message(), message);
        }
    }
};

// The values need no window system, so the guiless main is enough. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBillitValues)
#include "test_billit_values.moc"

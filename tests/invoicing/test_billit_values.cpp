// The check of the typed Billit credentials: what is accepted (trimmed, digits of any script) and what is
// refused with which message.
#include "invoicing/billit_values.h"

#include <QTest>

class TestBillitValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void accepted_values_are_trimmed_data() {
        QTest::addColumn<QString>("party_text");
        QTest::addColumn<QString>("key_text");
        QTest::addColumn<QString>("party_id");
        QTest::addColumn<QString>("api_key");
        QTest::newRow("plain") << "123456"
                               << "sk-abc"
                               << "123456"
                               << "sk-abc";
        QTest::newRow("blanks around") << "  123 "
                                       << " sk-abc  "
                                       << "123"
                                       << "sk-abc";
        QTest::newRow("tabs, line breaks and no-break spaces around")
            << QStringLiteral("\t\u00a0 42\n") << QStringLiteral("\r\nsk abc\t") << "42"
            << "sk abc";
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٣") << "k" << QStringLiteral("١٢٣") << "k";
        QTest::newRow("Devanagari digits") << QStringLiteral("४२") << "k" << QStringLiteral("४२") << "k";
        QTest::newRow("full-width digits") << QStringLiteral("１２") << "k" << QStringLiteral("１２") << "k";
        QTest::newRow("superscript digits") << QStringLiteral("²³¹") << "k" << QStringLiteral("²³¹") << "k";
        QTest::newRow("circled digit") << QStringLiteral("①7") << "k" << QStringLiteral("①7") << "k";
        QTest::newRow("digits beyond the BMP") << QStringLiteral("𝟙𝟚") << "k" << QStringLiteral("𝟙𝟚") << "k";
        QTest::newRow("leading zeros kept") << "007"
                                            << "k"
                                            << "007"
                                            << "k";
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
        QTest::newRow("both empty: only the party id") << ""
                                                       << "" << party;
        QTest::newRow("blank party id") << "   "
                                        << "k" << party;
        QTest::newRow("blank inside") << "12 34"
                                      << "k" << party;
        QTest::newRow("letter among digits") << "12a4"
                                             << "k" << party;
        QTest::newRow("sign") << "-12"
                              << "k" << party;
        QTest::newRow("decimal point") << "1.5"
                                       << "k" << party;
        QTest::newRow("fraction") << QStringLiteral("½") << "k" << party;
        QTest::newRow("Roman numeral") << QStringLiteral("Ⅻ") << "k" << party;
        QTest::newRow("CJK numeral") << QStringLiteral("三") << "k" << party;
        QTest::newRow("lone surrogate") << QString(QChar(0xd835)) << "k" << party;
        QTest::newRow("empty key") << "123"
                                   << "" << key;
        QTest::newRow("key of blanks") << "123"
                                       << " \t " << key;
    }
    void refused_values_give_their_message() {
        QFETCH(QString, party_text);
        QFETCH(QString, key_text);
        QFETCH(QString, message);
        try {
            billit_values(party_text, key_text);
            QFAIL("billit_values accepted the values");
        } catch (const InvalidBillitValues& error) {
            QCOMPARE(error.message(), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestBillitValues)
#include "test_billit_values.moc"

// Matching a typed client name against the known ones: the suggestions while typing (case and accents
// ignored, best first, at most eight) and the known name a new one may be a slip for.
#include "core/name_match.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks two ways of looking up a typed name. suggested_names gets this list and must return the
// matches in ranked order, so the order of the names here matters to the expected results.
// near_name gets smaller lists from its own rows, and must return the one known name a typo
// probably meant, or nothing when the name is already known or too far off.
const QStringList CLIENTS = {u"Bakkerij Peeters"_s,
                             u"Bakkerij Peters"_s,
                             u"Bäckerei Süd"_s,
                             u"Peeters & Zonen"_s,
                             u"Acme"_s,
                             u"Studio Noord"_s,
                             u"Jan"_s};

} // namespace

class TestNameMatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void suggestions_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("suggested");
        QTest::newRow("both bakeries") << u"bakkerij pe"_s << QStringList{u"Bakkerij Peeters"_s, u"Bakkerij Peters"_s};
        // The list holds Bakkerij Peeters first, so the expected order can come only from the
        // ranking: a name that starts with the typed text goes before one where a later word does.
        // Bakkerij Peters has no "pee" and drops out.
        QTest::newRow("start before a word inside")
            << u"pee"_s << QStringList{u"Peeters & Zonen"_s, u"Bakkerij Peeters"_s};
        QTest::newRow("accents ignored both ways") << u"backerei sud"_s << QStringList{u"Bäckerei Süd"_s};
        QTest::newRow("accent typed") << u"SÜD"_s << QStringList{u"Bäckerei Süd"_s};
        QTest::newRow("the same name first") << u"jan"_s << QStringList{u"Jan"_s};
        QTest::newRow("inside a word last") << u"oord"_s << QStringList{u"Studio Noord"_s};
        QTest::newRow("blanks as typed around") << u"  studio   noord "_s << QStringList{u"Studio Noord"_s};
        QTest::newRow("nothing typed") << QString() << QStringList{};
        QTest::newRow("no client") << u"xyz"_s << QStringList{};
    }
    void suggestions() {
        QFETCH(QString, typed);
        QFETCH(QStringList, suggested);
        QCOMPARE(suggested_names(CLIENTS, typed), suggested);
    }

    void at_most_eight_suggestions() {
        QStringList many;
        // Twelve matches exceed the limit of eight. The zero padding makes list order and
        // alphabetical order the same, so Klant 00 comes first under either.
        for (int i = 0; i < 12; ++i)
            many << u"Klant %1"_s.arg(i, 2, 10, QLatin1Char('0'));
        const QStringList shown = suggested_names(many, u"klant"_s);
        QCOMPARE(shown.size(), 8);
        QCOMPARE(shown.front(), u"Klant 00"_s);
    }

    void near_names_data() {
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("meant"); // empty: no question
        // Bakkerij Peters is left out of this list because the first row types it: as a known name
        // it would raise no question.
        const QStringList peeters{u"Bakkerij Peeters"_s, u"Studio Noord"_s, u"Acme"_s, u"Jan"_s};
        QTest::newRow("a letter dropped") << peeters << u"Bakkerij Peters"_s << u"Bakkerij Peeters"_s;
        QTest::newRow("two letters swapped") << peeters << u"Bakkerij Peetres"_s << u"Bakkerij Peeters"_s;
        // Two edits from the known name, one e turned into t and an added exclamation mark, are
        // still close enough at this length.
        QTest::newRow("two letters off in a long name") << peeters << u"Bakkerij Petters!"_s << u"Bakkerij Peeters"_s;
        QTest::newRow("blanks and case") << peeters << u"bakkerijpeeters"_s << u"Bakkerij Peeters"_s;
        QTest::newRow("accents") << peeters << u"Bäkkerij Peeters"_s << u"Bakkerij Peeters"_s;
        QTest::newRow("a short name one letter off") << peeters << u"Acne"_s << u"Acme"_s;
        // Also two edits, m to x and an added mark, but too many for a name of four letters: the
        // allowed distance depends on the length.
        QTest::newRow("a short name two letters off") << peeters << u"Acxe!"_s << QString();
        // A difference in case alone counts as the same client, so there is nothing to ask.
        QTest::newRow("the known name in another case") << peeters << u"bakkerij PEETERS"_s << QString();
        QTest::newRow("another client altogether") << peeters << u"Bakkerij Claes"_s << QString();
        QTest::newRow("three letters, two off") << peeters << u"Jos"_s << QString();
        // Studio Nord is one letter away and Studio Noord two. The closer name stands second, so
        // taking the first name within reach would fail.
        QTest::newRow("the closer of two")
            << QStringList{u"Studio Noord"_s, u"Studio Nord"_s} << u"Studio Nor"_s << u"Studio Nord"_s;
    }
    void near_names() {
        QFETCH(QStringList, known);
        QFETCH(QString, typed);
        QFETCH(QString, meant);
        QCOMPARE(near_name(known, typed).value_or(QString()), meant);
    }
};

QTEST_GUILESS_MAIN(TestNameMatch)
#include "test_name_match.moc"

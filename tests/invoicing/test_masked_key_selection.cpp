// The Billit key field and the X11 primary selection, on a real X screen (the offscreen platform has no
// primary selection): a revealed key that the user selects must never be offered there, and nothing of it
// may stay there once the field is masked again.
#include "invoicing/masked_key_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Letters and digits only, so one double click takes the whole key as a single word. The checks
// look for its tail "secret", which also catches a key offered in part as long as the tail is
// there.
const QString KEY = QStringLiteral("sklive7Ab12secret");

} // namespace

class TestMaskedKeySelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QGuiApplication::clipboard()->supportsSelection(),
                 "this test needs a platform with a primary selection (run it on an X screen)");
    }

    void selecting_a_revealed_key_offers_nothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("double click") << u"double click"_s;
        QTest::newRow("shift and end") << u"shift+end"_s;
        QTest::newRow("select all") << u"select all"_s;
    }
    // Each row selects the revealed key in another way, by mouse, by cursor keys or by shortcut,
    // and all rows share the checks that follow.
    void selecting_a_revealed_key_offers_nothing() {
        QFETCH(QString, how);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new MaskedKeyField(&window);
        layout->addWidget(field);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        field->setFocus();
        // Typed while the field has not yet been unmasked by the test; revealing comes after, so
        // the text must survive the change.
        QTest::keyClicks(field, KEY);
        field->set_masked(false);
        if (how == "double click") {
            QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() / 3, field->height() / 2));
        } else if (how == "shift+end") {
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
        } else {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        }
        QCoreApplication::processEvents();
        // Guards the next check: with nothing selected, an empty primary selection would pass
        // without proving anything.
        QCOMPARE(field->selectedText(), KEY);
        const QString offered = QGuiApplication::clipboard()->text(QClipboard::Selection);
        QVERIFY2(!offered.contains(QStringLiteral("secret")), qPrintable(offered));

        // The text is masked while still selected, so this covers the change of state and not just
        // a fresh selection.
        field->set_masked(true);
        QCoreApplication::processEvents();
        QVERIFY(!QGuiApplication::clipboard()->text(QClipboard::Selection).contains(QStringLiteral("secret")));
    }

    void selection_of_other_fields_still_works() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        auto* field = new MaskedKeyField(&window);
        layout->addWidget(other);
        layout->addWidget(field);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(field, KEY);
        // The key stands revealed in the neighbouring field throughout, so protecting it must not
        // block or clear what the plain field offers.
        field->set_masked(false);

        other->setFocus();
        QTest::keyClicks(other, "klant");
        QTest::keyClick(other, Qt::Key_Home);
        QTest::keyClick(other, Qt::Key_End, Qt::ShiftModifier);
        QTest::mouseDClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(other->width() / 4, other->height() / 2));
        QCoreApplication::processEvents();
        // An exact comparison: an empty selection fails here just as the key would.
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("klant"));
    }
};

QTEST_MAIN(TestMaskedKeySelection)
#include "test_masked_key_selection.moc"

// The connections view on a real main window: loading the stored provider and credentials, the masked key
// field, storing the credentials, and the connection test against a local HTTP server.
#include "billit_view_fixture.h"
#include "core/palette.h"
#include "invoicing/secret_text.h"
#include "store/paths.h"
#include "ui/context_menu.h"
#include "views/entries_view.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// These texts are compared literally with what the view shows, so a changed wording in the program
// has to be changed here too.
const QString PARTY_MESSAGE = QStringLiteral("Vul een geldig numeriek PartyID in.");
const QString KEY_MESSAGE = QStringLiteral("Vul je Billit API-sleutel in.");
const QString SAVED_MESSAGE = QStringLiteral("Je Billit-instellingen zijn veilig opgeslagen op deze pc.");
const QString FAILED = QStringLiteral("Verbinding mislukt");
// Only the first line of the message: the line break at its end is followed by a detail that
// differs per failure, so tests either append that detail or compare the beginning.
const QString UNREACHABLE = QStringLiteral("Billit kon niet worden bereikt.\n");

// The headers the network layer adds on its own; anything else in a request came from the view.
const QList<QByteArray> TRANSPORT_HEADERS = {"host", "connection", "accept-encoding", "accept-language",
                                             "content-length"};

// Every byte of every file in the folder and below (the database with its journal or WAL files).
QByteArray bytes_below(const QString& folder) {
    QByteArray all;
    // Hidden files are asked for explicitly, because QDir::Files alone leaves them out and a key
    // written to one would go unnoticed.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened adds nothing to the result, so an empty result proves
        // nothing; the caller checks for that before it searches the bytes.
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// Copies the UTF-16 units as they lie in memory, which is little endian on the usual PC
// processors. size() counts units, not characters, hence two bytes for each: "k€" becomes 6B 00 AC
// 20. Used to search files for text that was written without conversion to UTF-8.
QByteArray utf16le(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

// Nearly every test builds its own BillitViewFixture, so no settings, boxes or requests carry over
// from one test to the next. The function given to the fixture fills the database before the view
// reads it; afterwards the tests act on the view and look at the database, at the boxes recorded
// by f.prompter and at the requests recorded by f.server.
class TestBillitView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void provider_ui_labels_the_invoicing_action_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("provider");
        QTest::newRow("nl")
            << u"nl"_s << u"Concept naar Billit"_s
            << u"Billit: maak vanuit geselecteerde factureerbare uren rechtstreeks een conceptfactuur."_s
            << u"Billit\nActief"_s;
        QTest::newRow("en") << u"en"_s << u"Draft to Billit"_s
                            << u"Billit: create a draft invoice directly from selected billable hours."_s
                            << u"Billit\nActive"_s;
    }
    void provider_ui_labels_the_invoicing_action() {
        QFETCH(QString, language);
        QFETCH(QString, action);
        QFETCH(QString, help);
        QFETCH(QString, provider);
        // The language is stored before the view exists, so the texts are already built in that
        // language.
        BillitViewFixture f([&](Database& db) { db.set_setting("app_language", language); });
        QPushButton* action_button = f.app->entries_view()->invoicing_action_button();
        // Button text, enabled state and visibility are first set wrong on purpose. Otherwise the
        // checks below could pass on what the constructor did, even if
        // update_invoicing_provider_ui did nothing.
        action_button->setText(QStringLiteral("-"));
        action_button->setEnabled(false);
        f.named<QWidget>("billit_config")->hide();

        f.view->update_invoicing_provider_ui();
        QCOMPARE(action_button->text(), action);
        QVERIFY(action_button->isEnabled());
        QCOMPARE(f.named<QLabel>("invoicing_provider_help")->text(), help);
        // isHidden rather than isVisible: the window is not shown in this test, so isVisible would
        // be false for every child, while isHidden tells only whether the widget itself was
        // hidden.
        QVERIFY(!f.named<QWidget>("billit_config")->isHidden());
        QPushButton* billit = f.named<QPushButton>("invoicing_provider_billit");
        QCOMPARE(billit->text(), provider);
        // The semicolon belongs to the search text, so the colour has to be the whole value of the
        // background rule. Both colours must occur in the style sheet of the selected provider's
        // button.
        QVERIFY(billit->styleSheet().contains(QStringLiteral("background: %1;").arg(palette().TEAL)));
        QVERIFY(billit->styleSheet().contains(QStringLiteral("background: %1;").arg(palette().TEAL_DARK)));
        // Texts without an English form stay Dutch.
        QCOMPARE(f.reveal()->text(), QStringLiteral("Tonen"));
        QCOMPARE(f.named<QPushButton>("billit_test")->text(), QStringLiteral("Verbinding testen"));
    }

    void starts_masked_and_untested_without_a_stored_key() {
        BillitViewFixture f;
        QCOMPARE(f.status()->text(), QStringLiteral("Nog niet getest"));
        QCOMPARE(f.view->status_color(), palette().MUTED);
        QVERIFY(f.party()->text().isEmpty());
        QVERIFY(f.key()->text().isEmpty());
        QCOMPARE(f.key()->echoMode(), QLineEdit::Password);
        // 0x2022 is the bullet. The field itself is passed to the style, so a mask character set
        // for this widget alone is taken into account.
        QCOMPARE(f.key()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, f.key()), 0x2022);
        QCOMPARE(f.view->selected_invoicing_provider(), QStringLiteral("billit"));
        QVERIFY(!f.db().get_setting("invoicing_provider")); // a missing provider is not written
    }

    void stored_key_is_loaded_masked() {
        BillitViewFixture f([](Database& db) {
            db.set_setting("billit_party_id", QStringLiteral("123456"));
            // The setting holds the protected form, so the view has to unprotect it on loading.
            // The euro sign takes three bytes in UTF-8 and shows that the text survives the
            // conversion both ways.
            db.set_setting("billit_api_key", protect_secret(QStringLiteral("sk-Ab12€")));
        });
        QCOMPARE(f.party()->text(), QStringLiteral("123456"));
        QCOMPARE(f.key()->text(), QStringLiteral("sk-Ab12€"));
        QVERIFY(f.key()->masked());
        QCOMPARE(f.status()->text(), QStringLiteral("Opgeslagen — nog testen"));
        QCOMPARE(f.view->status_color(), palette().MUTED);
    }

    void unreadable_stored_key_leaves_the_field_empty_data() {
        QTest::addColumn<QString>("damage");
        // The first text is the name in the test report, the second is the value that selects the
        // branch below; the two need not be equal.
        QTest::newRow("not base64") << u"not base64"_s;
        QTest::newRow("tampered blob") << u"tampered"_s;
        QTest::newRow("another user's key") << u"other user"_s;
    }
    void unreadable_stored_key_leaves_the_field_empty() {
        QFETCH(QString, damage);
        // Declared outside the function for the fixture and filled by reference, because the last
        // check compares the database with exactly this text.
        QString stored;
        BillitViewFixture f([&](Database& db) {
            if (damage == QLatin1String("not base64")) {
                stored = QStringLiteral("%%% not base64 %%%");
            } else if (damage == QLatin1String("tampered")) {
                QByteArray blob = QByteArray::fromBase64(protect_secret(QStringLiteral("sk-Ab12")).toLatin1());
                // Flips the lowest bit of the last byte, so 0x5A would become 0x5B. Length and
                // base64 form stay valid, and only a check of the content itself can notice the
                // change.
                blob[blob.size() - 1] = static_cast<char>(blob[blob.size() - 1] ^ 0x01);
                stored = QString::fromLatin1(blob.toBase64());
            } else {
                // Protected in another user's configuration folder, then read back in this one.
                QTemporaryDir other;
                // The environment variable decides which configuration folder protect_secret works
                // in. It is switched for one call and put back before the view loads, since the
                // view must read with this user's key and not with the other one.
                const QByteArray own = qgetenv("XDG_CONFIG_HOME");
                qputenv("XDG_CONFIG_HOME", other.path().toUtf8());
                stored = protect_secret(QStringLiteral("sk-Ab12"));
                qputenv("XDG_CONFIG_HOME", own);
                // Makes sure the load meets a key that does not fit, rather than no key at all,
                // which would be a different case.
                protect_secret(QStringLiteral("own key file")); // this user has a key of their own
            }
            db.set_setting("billit_party_id", QStringLiteral("123456"));
            db.set_setting("billit_api_key", stored);
        });
        QVERIFY(f.key()->text().isEmpty());
        QCOMPARE(f.party()->text(), QStringLiteral("123456"));
        QCOMPARE(f.status()->text(), QStringLiteral("Opgeslagen sleutel kon niet worden gelezen"));
        QCOMPARE(f.view->status_color(), palette().RED);
        // A failed load is told in the status line only; a box at every start would get in the way
        // of a user who does not use the connection.
        QVERIFY(f.prompter.shown.empty());
        // Nothing is deleted: the stored text waits until the user saves a new key.
        QCOMPARE(f.db().get_setting("billit_api_key"), std::optional<QString>(stored));
    }

    void stored_provider_that_is_no_provider_is_rewritten_data() {
        // An optional keeps two cases apart that a plain string would merge: no value means the
        // setting is absent, an empty string means it is present but empty. Both must come out as
        // they went in.
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<std::optional<QString>>("after");
        QTest::newRow("another provider") << std::optional<QString>("exact") << std::optional<QString>("billit");
        // The comparison is case sensitive: "Billit" is not taken for the provider and is replaced
        // by "billit".
        QTest::newRow("other letter case") << std::optional<QString>("Billit") << std::optional<QString>("billit");
        QTest::newRow("billit stays") << std::optional<QString>("billit") << std::optional<QString>("billit");
        QTest::newRow("empty is not written") << std::optional<QString>("") << std::optional<QString>("");
        QTest::newRow("missing is not written") << std::optional<QString>() << std::optional<QString>();
    }
    void stored_provider_that_is_no_provider_is_rewritten() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(std::optional<QString>, after);
        BillitViewFixture f([&](Database& db) {
            // For the row without a value nothing is written, so that the setting is really absent
            // when the view loads.
            if (stored)
                db.set_setting("invoicing_provider", *stored);
        });
        QCOMPARE(f.db().get_setting("invoicing_provider"), after);
        QCOMPARE(f.view->selected_invoicing_provider(), QStringLiteral("billit"));
    }

    void selecting_a_provider_stores_nothing() {
        BillitViewFixture f;
        // An unknown name changes nothing: the selection stays on "billit", and neither this call
        // nor the click below writes the setting.
        f.view->select_invoicing_provider(QStringLiteral("exact"));
        QCOMPARE(f.view->selected_invoicing_provider(), QStringLiteral("billit"));
        f.named<QPushButton>("invoicing_provider_billit")->click();
        QCOMPARE(f.view->selected_invoicing_provider(), QStringLiteral("billit"));
        QVERIFY(!f.db().get_setting("invoicing_provider"));
        QVERIFY(f.app->entries_view()->invoicing_action_button()->isEnabled());
    }

    void saving_checks_and_stores_the_credentials_data() {
        QTest::addColumn<QString>("party_id");
        QTest::addColumn<QString>("api_key");
        // An empty refusal means that the values are accepted. The two stored columns are used for
        // accepted rows only, so refused rows leave them empty.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("stored_party");
        QTest::addColumn<QString>("stored_key");
        QTest::newRow("blanks around both")
            << u" 123456 \t"_s << u"  sk-Ab12  "_s << u""_s << u"123456"_s << u"sk-Ab12"_s;
        QTest::newRow("digits of another script")
            << QStringLiteral("١٢٣") << u"k"_s << u""_s << QStringLiteral("١٢٣") << u"k"_s;
        QTest::newRow("blank between the digits") << u"123 456"_s << u"k"_s << PARTY_MESSAGE << u""_s << u""_s;
        QTest::newRow("letter among the digits") << u"12a456"_s << u"k"_s << PARTY_MESSAGE << u""_s << u""_s;
        QTest::newRow("empty party id") << u""_s << u"k"_s << PARTY_MESSAGE << u""_s << u""_s;
        QTest::newRow("both empty: only the party id message") << u""_s << u""_s << PARTY_MESSAGE << u""_s << u""_s;
        QTest::newRow("key of blanks only") << u"123"_s << u"   "_s << KEY_MESSAGE << u""_s << u""_s;
    }
    void saving_checks_and_stores_the_credentials() {
        QFETCH(QString, party_id);
        QFETCH(QString, api_key);
        QFETCH(QString, refusal);
        QFETCH(QString, stored_party);
        QFETCH(QString, stored_key);
        BillitViewFixture f;
        f.type_credentials(party_id, api_key);

        const bool saved = f.view->save_billit_settings();
        // A save that is not quiet shows exactly one box, an error or a confirmation. The count is
        // checked first, because the lines below read element 0.
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].title, QStringLiteral("Tavimosto"));
        QCOMPARE(f.prompter.shown[0].parent.data(), f.app.get());
        // Both values are checked before either is written. With "123" and a blank key, the valid
        // party id must not be stored either, and the status line keeps its starting text.
        if (!refusal.isEmpty()) {
            QVERIFY(!saved);
            QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Error);
            QCOMPARE(f.prompter.shown[0].text, refusal);
            QVERIFY(!f.db().get_setting("billit_party_id"));
            QVERIFY(!f.db().get_setting("billit_api_key"));
            QCOMPARE(f.status()->text(), QStringLiteral("Nog niet getest"));
            return;
        }
        QVERIFY(saved);
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Information);
        QCOMPARE(f.prompter.shown[0].text, SAVED_MESSAGE);
        QCOMPARE(f.db().get_setting("billit_party_id"), std::optional<QString>(stored_party));
        // The stored text is the protected form, so it is unprotected before the comparison.
        // value() throws when the setting is missing, which fails the test instead of comparing
        // nothing.
        QCOMPARE(unprotect_secret(f.db().get_setting("billit_api_key").value()), stored_key);
        QCOMPARE(f.status()->text(), QStringLiteral("Veilig opgeslagen — nog testen"));
        QCOMPARE(f.view->status_color(), palette().MUTED);
        // The fields keep what was typed.
        QCOMPARE(f.party()->text(), party_id);
    }

    void key_that_cannot_be_protected_keeps_the_stored_key() {
        // "AAAA" stands in the database as an earlier key. The view's reaction to it on loading
        // does not matter here, so the status text is recorded instead of being spelled out.
        BillitViewFixture f([](Database& db) { db.set_setting("billit_api_key", QStringLiteral("AAAA")); });
        const QString before = f.status()->text();
        // A lone surrogate has no UTF-8 form, so the key cannot be protected.
        f.type_credentials(QStringLiteral("777"), QStringLiteral("sk-") + QChar(0xD800));

        // Started through the connection test rather than the save button: this also shows that a
        // failed save ends the test before sending, and that the quiet save still reports its
        // errors.
        f.view->test_billit_connection();
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Error);
        QCOMPARE(f.prompter.shown[0].parent.data(), f.app.get());
        QVERIFY(!f.prompter.shown[0].text.isEmpty());
        // The party id is stored already; the stored key and the status line stay as they were.
        QCOMPARE(f.db().get_setting("billit_party_id"), std::optional<QString>("777"));
        // The party id is written before the key is protected, so a failure at the key leaves the
        // new id next to the old key.
        QCOMPARE(f.db().get_setting("billit_api_key"), std::optional<QString>("AAAA"));
        QCOMPARE(f.status()->text(), before);
        // Runs the event loop for 20 ms, so that a request sent by mistake has time to reach the
        // local server. Checked at once, the list could be empty only because nothing had been
        // processed yet.
        QTest::qWait(20);
        QVERIFY(f.server.requests().empty());
    }

    void quiet_save_shows_no_box() {
        BillitViewFixture f;
        f.type_credentials(QStringLiteral("123"), QStringLiteral("sk"));
        // The argument true makes the save quiet: the same checks, storage and status text, but no
        // box on success.
        QVERIFY(f.view->save_billit_settings(true));
        QVERIFY(f.prompter.shown.empty());
        QCOMPARE(f.status()->text(), QStringLiteral("Veilig opgeslagen — nog testen"));
    }

    void saved_key_is_read_back_at_the_next_start() {
        // Built by hand instead of with the fixture, because two program runs have to share the
        // same folders. Both folders are declared before the apps and so outlive them, and both
        // variables are set before db_path() and the key storage are used.
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QTemporaryDir data;
        qputenv("LOCALAPPDATA", data.path().toUtf8());
        FixedClock clock;
        ScriptedPrompter prompter;
        {
            // The block is the first program run. At its end the view goes before the app, in
            // reverse order of declaration, so the child has left its parent when the app is
            // destroyed and the second run opens the database after the first has let go of it.
            HoursApp app(db_path(), clock, prompter);
            BillitView view(app.context(), &app);
            view.findChild<QLineEdit*>("billit_party")->setText(QStringLiteral("42"));
            view.findChild<QLineEdit*>("billit_key")->setText(QStringLiteral("sk-ÄÖ-7"));
            QVERIFY(view.save_billit_settings(true));
        }
        HoursApp app(db_path(), clock, prompter);
        BillitView view(app.context(), &app);
        QCOMPARE(view.findChild<QLineEdit*>("billit_party")->text(), QStringLiteral("42"));
        QCOMPARE(view.findChild<QLineEdit*>("billit_key")->text(), QStringLiteral("sk-ÄÖ-7"));
        // This text comes from loading; directly after a save the status line starts with "Veilig
        // opgeslagen" instead. It shows that the second view read the key from storage.
        QCOMPARE(view.status_text(), QStringLiteral("Opgeslagen — nog testen"));
    }

    void clear_key_never_reaches_the_database_file() {
        // The key mixes a plain ASCII beginning with letters outside ASCII, so that its UTF-8 and
        // UTF-16 forms differ and each can be searched for.
        const QString key = QStringLiteral("sk-Secret-7f3a9c-Ünïque");
        BillitViewFixture f;
        f.server.answer(200);
        f.type_credentials(QStringLiteral("123456"), key);
        QVERIFY(f.view->save_billit_settings());
        f.view->test_billit_connection(); // stores again, then sends the key in its header
        QCOMPARE(f.server.requests().size(), std::size_t(1));

        const QString stored = f.db().get_setting("billit_api_key").value();
        // The stored text must be base64 from beginning to end: letters, digits, + and /, with at
        // most two = signs as padding.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$")).match(stored).hasMatch());
        for (const QString& message : f.prompter.texts())
            QVERIFY(!message.contains(key));
        // Both folders are searched while the app is still open, so journal or WAL files that a
        // clean close might remove are included. The configuration folder counts too, since
        // protecting the key works with a file there.
        for (const QString& folder : {f.folder.path(), f.config.path()}) {
            const QByteArray bytes = bytes_below(folder);
            QVERIFY(!bytes.isEmpty());
            QVERIFY(!bytes.contains(key.toUtf8()));
            QVERIFY(!bytes.contains(utf16le(key)));
            // The ASCII beginning is searched for separately: it has the same bytes in Latin-1 and
            // UTF-8, so it also finds a key whose last letters were written in another encoding or
            // lost.
            QVERIFY(!bytes.contains(QByteArrayLiteral("sk-Secret-7f3a9c")));
        }
    }

    void revealing_twice_masks_again() {
        BillitViewFixture f;
        f.key()->setText(QStringLiteral("sk-Ab12"));
        // The button text names what the next click will do, not the present state: it reads
        // "Verbergen" while the key is visible.
        f.reveal()->click();
        QCOMPARE(f.key()->echoMode(), QLineEdit::Normal);
        QCOMPARE(f.reveal()->text(), QStringLiteral("Verbergen"));
        f.reveal()->click();
        QCOMPARE(f.key()->echoMode(), QLineEdit::Password);
        QCOMPARE(f.reveal()->text(), QStringLiteral("Tonen"));
        // Revealing changes only how the text is drawn; the key itself has to come through both
        // clicks unchanged.
        QCOMPARE(f.key()->text(), QStringLiteral("sk-Ab12"));
    }

    void masked_copy_and_cut_give_mask_characters_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("read_only");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("left");
        // The key "sk-Ab€𝟙xyz" with "Ab€𝟙" selected: four characters, five UTF-16 units.
        const QString bullets = QStringLiteral("••••");
        const QString key = QStringLiteral("sk-Ab€𝟙xyz");
        const QString cut = QStringLiteral("sk-xyz");
        QTest::newRow("copy by key") << u"keys"_s << u"copy"_s << false << bullets << key;
        QTest::newRow("cut by key") << u"keys"_s << u"cut"_s << false << bullets << cut;
        QTest::newRow("copy from the menu") << u"menu"_s << u"copy"_s << false << bullets << key;
        QTest::newRow("cut from the menu") << u"menu"_s << u"cut"_s << false << bullets << cut;
        // In a read-only field a cut behaves like a copy: the clipboard gets the bullets, but
        // nothing is removed.
        QTest::newRow("cut in a read-only field keeps the text") << u"menu"_s << u"cut"_s << true << bullets << key;
    }
    void masked_copy_and_cut_give_mask_characters() {
        QFETCH(QString, how);
        QFETCH(QString, action);
        QFETCH(bool, read_only);
        QFETCH(QString, clipboard);
        QFETCH(QString, left);
        BillitViewFixture f;
        MaskedKeyField* field = f.key();
        field->setText(QStringLiteral("sk-Ab€𝟙xyz"));
        field->setReadOnly(read_only);
        // Position and length count UTF-16 units. In "sk-Ab€𝟙xyz" position 3 is the A, and the
        // five units are A, b, € and the two halves of 𝟙, so the selection ends just before the x.
        field->setSelection(3, 5);
        // Known text on the clipboard, so that a shortcut or menu action without effect is noticed
        // instead of passing on what an earlier row left there.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        if (how == QLatin1String("keys")) {
            // QKeySequence::Cut and Copy are the standard shortcuts of the platform, so the test
            // does not fix the actual keys.
            QTest::keySequence(field, action == QLatin1String("cut") ? QKeySequence::Cut : QKeySequence::Copy);
        } else {
            // The menu remembers the field it was opened for, and context_action works on that
            // field. It has to be shown first, and the action is then called by name instead of by
            // a click on an entry.
            f.app->context_menu()->show_context_menu(field, QPoint(0, 0));
            QCOMPARE(f.app->context_menu()->field(), field);
            f.app->context_menu()->context_action(action);
            // Closed before the comparisons below, because a failing QCOMPARE leaves the function
            // at once and would keep the popup open for the next row.
            f.app->context_menu()->close();
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(field->text(), left);
    }

    void revealed_key_copies_as_shown() {
        BillitViewFixture f;
        f.key()->setText(QStringLiteral("sk-Ab12"));
        f.reveal()->click();
        // The first five characters of "sk-Ab12" are "sk-Ab": once revealed, the field copies the
        // real text.
        f.key()->setSelection(0, 5);
        QTest::keySequence(f.key(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sk-Ab"));
        // Masked again, the field gives mask characters once more.
        f.reveal()->click();
        // Selected anew, so the check does not depend on whether switching the display keeps the
        // selection.
        f.key()->setSelection(0, 5);
        QTest::keySequence(f.key(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("•••••"));
    }

    void connection_test_outcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("status_text");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        // Of these status codes only 200 counts as connected. 401 and 500 share one text that
        // differs in the code alone.
        QTest::newRow("200") << 200 << u"Verbonden met Billit"_s << true
                             << u"De verbinding met Billit werkt. Er is niets aangemaakt of verstuurd."_s;
        QTest::newRow("401") << 401 << FAILED << false
                             << u"Billit weigerde de verbinding (code 401).\nControleer PartyID en API-sleutel."_s;
        QTest::newRow("500") << 500 << FAILED << false
                             << u"Billit weigerde de verbinding (code 500).\nControleer PartyID en API-sleutel."_s;
        // 204 is a success code in HTTP, yet it is reported as a failure. Its text is built from
        // the general "not reached" line and a detail, not from the refusal text of the error
        // codes.
        QTest::newRow("204") << 204 << FAILED << false << UNREACHABLE + "Billit antwoordde met status 204.";
    }
    void connection_test_outcomes() {
        QFETCH(int, status);
        QFETCH(QString, status_text);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        BillitViewFixture f;
        // The reply has a body with a company name; none of the expected texts contains it, since
        // only the status code decides the outcome.
        f.server.answer(status, "{\"CompanyName\": \"ignored\"}");
        f.type_credentials(QStringLiteral(" 123456 "), QStringLiteral("sk-Ab12"));

        // Returns only when the outcome is known and its box has been recorded, so the checks can
        // follow without waiting.
        f.view->test_billit_connection();
        QCOMPARE(f.server.requests().size(), std::size_t(1));
        QCOMPARE(f.status()->text(), status_text);
        QCOMPARE(f.view->status_color(), connected ? palette().TEAL : palette().RED);
        // The quiet save shows nothing; the one box is the outcome.
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].kind, connected ? Prompter::Box::Information : Prompter::Box::Error);
        QCOMPARE(f.prompter.shown[0].text, message);
        QCOMPARE(f.prompter.shown[0].title, QStringLiteral("Tavimosto"));
        QCOMPARE(f.prompter.shown[0].parent.data(), f.app.get());
        // The credentials were stored first, whatever the outcome.
        QCOMPARE(f.db().get_setting("billit_party_id"), std::optional<QString>("123456"));
        QCOMPARE(unprotect_secret(f.db().get_setting("billit_api_key").value()), QStringLiteral("sk-Ab12"));
    }

    void connection_test_sends_exactly_the_four_headers_and_no_body() {
        BillitViewFixture f;
        f.server.answer(200);
        // The characters +, / and = must arrive unchanged, without percent encoding, while the
        // blanks around the key must be gone.
        f.type_credentials(QStringLiteral("123456"), QStringLiteral("  sk-Ab12+/=  "));
        f.view->test_billit_connection();

        QCOMPARE(f.server.requests().size(), std::size_t(1));
        const TestHttpServer::Request& request = f.server.requests().front();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QByteArray("/v1/account/accountInformation"));
        // What the network layer adds is removed and the rest is compared as a whole. An extra
        // header from the view therefore fails the test just as a missing one does.
        QList<QByteArray> own = request.header_names();
        own.removeIf([](const QByteArray& name) { return TRANSPORT_HEADERS.contains(name); });
        // The order of the headers does not matter, so the names are sorted to compare with a
        // fixed list.
        std::sort(own.begin(), own.end());
        QCOMPARE(own, (QList<QByteArray>{"accept", "apikey", "partyid", "user-agent"}));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("PartyID"), QByteArray("123456"));
        QCOMPARE(request.header("ApiKey"), QByteArray("sk-Ab12+/="));
        QCOMPARE(request.header("User-Agent"), QByteArray("VedoRask/1.0"));
        QVERIFY(request.body.isEmpty());
    }

    void status_is_drawn_before_the_request_reaches_billit() {
        BillitViewFixture f;
        f.server.answer(200);
        f.type_credentials(QStringLiteral("123456"), QStringLiteral("sk-Ab12"));
        f.app->show();
        // Paint events go only to widgets that are on screen and have a size, so window and view
        // are shown and the test waits until the view is exposed. Without this the spy would
        // record nothing.
        f.view->resize(800, 600);
        f.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));

        // Records the text of every paint of the status line together with the requests received by then.
        struct PaintSpy : QObject {
            QLabel* label;
            const TestHttpServer* server;
            QList<QPair<QString, std::size_t>> painted;
            bool eventFilter(QObject* watched, QEvent* event) override {
                // An event filter runs before the label handles the event, so the text read here
                // is the text about to be drawn.
                if (watched == label && event->type() == QEvent::Paint)
                    painted.append({label->text(), server->requests().size()});
                // false lets the event continue to the label; true would swallow the paint.
                return false;
            }
        } spy;
        spy.label = f.status();
        spy.server = &f.server;
        f.status()->installEventFilter(&spy);

        // While the window waits for Billit, the cursor says it is busy; afterwards it is as before.
        std::optional<Qt::CursorShape> cursor_while_waiting;
        // Runs when the server receives the request, while test_billit_connection below is still
        // waiting. The variable stays empty if no request arrives, so a missing request cannot
        // pass for an arrow cursor.
        f.server.on_request([&](const TestHttpServer::Request&) {
            cursor_while_waiting =
                QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        });
        f.view->test_billit_connection();
        f.status()->removeEventFilter(&spy);
        // The pair that has to occur: the waiting text, painted while the server had received 0
        // requests. The same text with a count of 1 would mean that it appeared only after the
        // request had arrived.
        const QPair<QString, std::size_t> before_sending{QStringLiteral("Verbinding testen…"), 0};
        QVERIFY2(spy.painted.contains(before_sending), "the test text was not drawn before the request");
        QCOMPARE(f.status()->text(), QStringLiteral("Verbonden met Billit"));
        QCOMPARE(cursor_while_waiting, std::optional<Qt::CursorShape>(Qt::WaitCursor));
        // Override cursors form a stack in Qt, and a null pointer means that it is empty. One left
        // behind would keep the whole program looking busy.
        QVERIFY(!QApplication::overrideCursor());
    }

    void failures_without_a_reply_are_reported_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("api_key");
        QTest::addColumn<QString>("contains");
        QTest::newRow("silent server: time-out") << u"silent"_s << u"sk-Ab12"_s << u"time-out"_s;
        QTest::newRow("connection closed while waiting") << u"close"_s << u"sk-Ab12"_s << u"verbrak de verbinding"_s;
        // The euro sign can be protected and stored but not sent in the header, so this failure
        // comes after the save and does not depend on how the server behaves.
        QTest::newRow("key that cannot travel in a header")
            << u"answer"_s << QStringLiteral("sk-€") << u"API-sleutel"_s;
    }
    void failures_without_a_reply_are_reported() {
        QFETCH(QString, server);
        QFETCH(QString, api_key);
        QFETCH(QString, contains);
        // The empty function leaves the database as it is. The limit of 300 ms keeps the row with
        // the silent server short, since that row has to wait until the time-out.
        BillitViewFixture f({}, 300ms);
        // The value "answer" matches neither branch and leaves the server in its default state.
        if (server == QLatin1String("silent"))
            f.server.stay_silent();
        else if (server == QLatin1String("close"))
            f.server.close_connections();
        f.type_credentials(QStringLiteral("123456"), api_key);

        f.view->test_billit_connection();
        QCOMPARE(f.status()->text(), FAILED);
        QCOMPARE(f.view->status_color(), palette().RED);
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Error);
        const QString text = f.prompter.shown[0].text;
        // The general line has to come first and the detail for the row somewhere after it; the
        // exact wording of the detail is left open.
        QVERIFY2(text.startsWith(UNREACHABLE), qPrintable(text));
        QVERIFY2(text.contains(contains), qPrintable(text));
        // An error text must not repeat the key, not even when the key itself is the reason for
        // the failure.
        QVERIFY(!text.contains(api_key));
        // Stored before the request, whatever came of it.
        QCOMPARE(unprotect_secret(f.db().get_setting("billit_api_key").value()), api_key);
    }

    void connection_test_with_invalid_fields_sends_and_stores_nothing_data() {
        QTest::addColumn<QString>("party_id");
        QTest::addColumn<QString>("api_key");
        QTest::addColumn<QString>("message");
        QTest::newRow("party id with a letter") << u"12a"_s << u"sk"_s << PARTY_MESSAGE;
        QTest::newRow("both empty") << u""_s << u""_s << PARTY_MESSAGE;
        QTest::newRow("empty key") << u"123"_s << u""_s << KEY_MESSAGE;
    }
    void connection_test_with_invalid_fields_sends_and_stores_nothing() {
        QFETCH(QString, party_id);
        QFETCH(QString, api_key);
        QFETCH(QString, message);
        // An earlier key is present, so the test can tell "nothing stored" from "the old key
        // overwritten or removed".
        BillitViewFixture f([](Database& db) { db.set_setting("billit_api_key", QStringLiteral("AAAA")); });
        f.type_credentials(party_id, api_key);
        const QString before = f.status()->text();

        f.view->test_billit_connection();
        // Comparing the whole list also fixes the number of boxes: one message, with no second one
        // about a failed connection.
        QCOMPARE(f.prompter.texts(), QStringList{message});
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Error);
        // The status line must not stay on the "testing" text: the fields are checked before it is
        // changed.
        QCOMPARE(f.status()->text(), before);
        QVERIFY(!f.db().get_setting("billit_party_id"));
        QCOMPARE(f.db().get_setting("billit_api_key"), std::optional<QString>("AAAA"));
        // Gives a request sent by mistake 20 ms to arrive before the list is read.
        QTest::qWait(20);
        QVERIFY(f.server.requests().empty());
    }
};

// Widgets, clipboard and cursor need a full QApplication, which QTEST_MAIN creates when QtWidgets
// is included; the guiless variant would not do here.
QTEST_MAIN(TestBillitView)
#include "test_billit_view.moc"

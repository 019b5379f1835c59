// The draft invoice at Billit on a real main window: the checks before the preview, the preview itself,
// and creating the draft against a local HTTP server, with the stamping of the entries and every failure.
#include "billit_view_fixture.h"
#include "invoicing/billit_preview_dialog.h"
#include "store/paths.h"
#include "store/sqlite.h"
#include "views/entries_view.h"
#include "views/entry_table.h"
#include "views/period_picker.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// Expected in two situations: a client that never had billable hours to invoice, and one whose
// hours have just been put on a draft.
const QString NO_NEW_HOURS = QStringLiteral("Deze klant heeft geen nieuwe factureerbare uren.");
const QString CONFIRMATION = QStringLiteral(
    "Er wordt nu een conceptfactuur aangemaakt in jouw Billit-account.\nZe wordt niet verzonden. Wil je doorgaan?");
// Ends with a line break because the actual reason follows on the second line. The tests add that
// reason, or compare only the beginning when its wording is not fixed.
const QString COUPLING_FAILED = QStringLiteral("De Billit-koppeling is mislukt.\n");

// Acme with two unbilled billable entries, one that is not billable, one billed before; and another client.
void seed_clients(Database& db) {
    // Rates are whole cents, so 6550 is € 65,50. Acme has both a VAT number and an e-mail address,
    // while the other client has only the address.
    const qint64 acme = db.add_customer(QStringLiteral("Acme"), QStringLiteral("BE0123456789"),
                                        QStringLiteral("boekhouding@acme.be"), 6550);
    const qint64 other =
        db.add_customer(QStringLiteral("Bakkerij"), QString(), QStringLiteral("info@bakkerij.be"), 5000);
    auto add = [&db](std::optional<qint64> customer, const char* date, const char* start, const char* end,
                     const QString& description, int billable) {
        db.add_entry(EntryValues{customer, 1, QLatin1String(date), QLatin1String(start), QLatin1String(end),
                                 description, billable});
    };
    // Added before the entry of the day before it, so the preview shows the lines in date order
    // only if it sorts them itself. Together the two last 20 + 90 = 110 minutes.
    add(acme, "2024-06-04", "13:00", "13:20", QStringLiteral("Overleg"), 1);
    add(acme, "2024-06-03", "09:00", "10:30", QStringLiteral("Ontwerp café"), 1);
    add(acme, "2024-06-04", "14:00", "15:00", QStringLiteral("Reistijd"), 0);
    add(acme, "2024-05-20", "09:00", "10:00", QStringLiteral("Oud werk"), 1);
    add(other, "2024-06-04", "09:00", "10:00", QStringLiteral("Brood"), 1);
    // Entries are added unbilled, so the old one is marked afterwards. It is found by its
    // description because the id is given out by the database.
    for (const EntryRow& entry : db.entries()) {
        if (entry.description() == QLatin1String("Oud werk"))
            db.mark_entries_billed({entry.id}, 700);
    }
}

// Adds valid credentials and known entries to the view fixture, so a test can go straight to the
// preview. The given function fills the database before the view is made, and the credentials are
// only typed into the fields, not saved.
struct DraftFixture : BillitViewFixture {
    explicit DraftFixture(const std::function<void(Database&)>& prepare = seed_clients,
                          std::chrono::milliseconds timeout = 3000ms)
        : BillitViewFixture(prepare, timeout) {
        // Possible here because the base class has already built the view and its fields by the
        // time this body runs.
        type_credentials(QStringLiteral("123456"), QStringLiteral("sk-Ab12"));
    }

    EntryTable* table() const { return app->entries_view()->table(); }

    // Reads the database anew on each call, so a test sees what was really stored and not what the
    // table shows. The description serves as the key, so it has to be unique within the seeded
    // entries.
    EntryRow entry(const QString& description) {
        for (const EntryRow& row : db().entries()) {
            if (row.description() == description)
                return row;
        }
        // Ends the whole test program, since a missing entry is a mistake in the test itself. It
        // does not return, so no value is needed after it.
        qFatal("no entry %s", qPrintable(description));
    }

    void select(const QString& description) { table()->select_id(entry(description).id); }

    // Runs the invoicing action on the given entry and gives the preview it opened, if any.
    BillitPreviewDialog* open_preview(const QString& description) {
        // Goes the same way as the user: the row is selected first and the action gets the id from
        // the table. The result is null when the action showed a message instead of a preview.
        select(description);
        view->run_invoicing_action(table()->selected_id());
        return preview();
    }

    BillitPreviewDialog* preview() const {
        // A closed dialog that is deleted with deleteLater() stays a child of the window until
        // that deletion is carried out. Carrying it out here makes a null result mean that the
        // preview is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app->findChild<BillitPreviewDialog*>();
    }

    // Gives the text the table shows, which proves that the view was refreshed and not just the
    // database. The text is empty when the entry has no row, for instance because a search hides
    // it.
    QString billit_cell(const QString& description) {
        const EntryTableModel* model = table()->entry_model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->entry(row).description() == description)
                return EntryTableModel::cell_text(model->entry(row), EntryTableModel::Billit);
        }
        return QString();
    }

    // An entry that was not billed can give no value or 0. Most checks therefore use value_or(0),
    // which treats the two alike.
    std::optional<qint64> order_of(const QString& description) { return entry(description).billit_order_id(); }
};

// Takes the texts in the order shown, so a comparison covers the sorting and the number of lines
// as well.
QStringList line_texts(const QListWidget* lines) {
    QStringList texts;
    for (int row = 0; row < lines->count(); ++row)
        texts << lines->item(row)->text();
    return texts;
}

} // namespace

// Each test opens the preview through the fixture, presses its buttons, and then looks at three
// places: the boxes kept by the scripted prompter, the requests kept by the local server, and the
// entries in the database. The create button works through to the end before click() returns, so
// results can be checked on the next line.
class TestBillitDraft : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row fails at one step, and several are also wrong at a later one, so the text that
    // appears shows which check comes first. Information boxes are used where there is just
    // nothing to do, warnings where data has to be corrected.
    void checks_before_the_preview_in_order_data() {
        QTest::addColumn<bool>("select");
        QTest::addColumn<bool>("with_client");
        QTest::addColumn<bool>("deactivate");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("billable");
        QTest::addColumn<bool>("information");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing selected") << false << true << false << qint64(6550) << u"BE1"_s << u""_s << 1 << true
                                          << u"Selecteer eerst een registratie van de klant."_s;
        QTest::newRow("entry without client") << true << false << false << qint64(0) << u""_s << u""_s << 1 << false
                                              << u"Deze registratie heeft geen klant."_s;
        QTest::newRow("deactivated client") << true << true << true << qint64(6550) << u"BE1"_s << u""_s << 1 << false
                                            << u"De klant kon niet worden gevonden."_s;
        // The rate, the VAT number and the e-mail address are all missing, and only the rate is
        // reported.
        QTest::newRow("rate before VAT and e-mail")
            << true << true << false << qint64(0) << u""_s << u""_s << 1 << false
            << u"Vul eerst een standaard uurtarief in bij deze klant."_s;
        QTest::newRow("neither VAT number nor e-mail")
            << true << true << false << qint64(6550) << u""_s << u""_s << 1 << false
            << u"Vul eerst het btw-nummer of e-mailadres van deze klant in. Zo kan Billit de klant correct herkennen."_s;
        // The VAT number is empty, yet the check for it passes, because an e-mail address alone is
        // enough to identify the client.
        QTest::newRow("no billable hours")
            << true << true << false << qint64(6550) << u""_s << u"a@b.be"_s << 0 << true << NO_NEW_HOURS;
    }
    void checks_before_the_preview_in_order() {
        QFETCH(bool, select);
        QFETCH(bool, with_client);
        QFETCH(bool, deactivate);
        QFETCH(qint64, rate);
        QFETCH(QString, vat);
        QFETCH(QString, email);
        QFETCH(int, billable);
        QFETCH(bool, information);
        QFETCH(QString, text);
        DraftFixture f([&](Database& db) {
            std::optional<qint64> client;
            if (with_client)
                client = db.add_customer(QStringLiteral("Klant"), vat, email, rate);
            db.add_entry(EntryValues{client, 1, "2024-06-03", "09:00", "10:00", "Werk", billable});
            // Needs a client, so no row may combine this with an entry that has none. The entry
            // keeps pointing to the deactivated client, which is how the action comes to a client
            // it cannot find. A failing QCOMPARE leaves only this lambda, not the test.
            if (deactivate)
                QCOMPARE(db.delete_customer(*client), 1);
        });
        if (select)
            f.select(QStringLiteral("Werk"));

        f.view->run_invoicing_action(f.table()->selected_id());
        // Exactly one box: the first check that fails ends the action, and later ones add no
        // message of their own.
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].kind, information ? Prompter::Box::Information : Prompter::Box::Warning);
        QCOMPARE(f.prompter.shown[0].text, text);
        QCOMPARE(f.prompter.shown[0].title, QStringLiteral("Tavimosto"));
        QCOMPARE(f.prompter.shown[0].parent.data(), f.app.get());
        QVERIFY(!f.preview());
        // The checks are purely local, so nothing may have been sent to Billit by this point.
        QVERIFY(f.server.requests().empty());
    }

    // The selected entry only tells which client is meant. Whether it is billable, already billed
    // or the only row left by the search must make no difference to the lines of the draft.
    void preview_takes_every_unbilled_billable_entry_of_the_client_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("search");
        QTest::newRow("billable entry selected") << u"Overleg"_s << u""_s;
        QTest::newRow("non-billable entry selected, others hidden by the search") << u"Reistijd"_s << u"Reistijd"_s;
        QTest::newRow("billed entry selected") << u"Oud werk"_s << u""_s;
    }
    void preview_takes_every_unbilled_billable_entry_of_the_client() {
        QFETCH(QString, selected);
        QFETCH(QString, search);
        DraftFixture f;
        f.app->entries_view()->search_field()->setText(search);
        f.app->entries_view()->refresh_entries();
        // Confirms that the search really hides the other rows. Otherwise the second row of the
        // table would prove nothing about hidden entries.
        QCOMPARE(f.table()->model()->rowCount(), search.isEmpty() ? 5 : 1);

        BillitPreviewDialog* dialog = f.open_preview(selected);
        QVERIFY(dialog);
        QVERIFY(f.prompter.shown.empty());
        QCOMPARE(dialog->parent(), f.app.get());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Conceptfactuur naar Billit"));
        QCOMPARE(dialog->size(), QSize(700, 600));
        // An equal minimum and maximum size means that the user cannot resize the dialog.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());

        auto value = [dialog](const char* name) { return dialog->findChild<QLabel*>(name)->text(); };
        QCOMPARE(value("draft_customer"), QStringLiteral("Acme"));
        // Acme also has an e-mail address, but the VAT number is the one shown when both are
        // known.
        QCOMPARE(value("draft_vat_or_email"), QStringLiteral("BE0123456789"));
        QCOMPARE(value("draft_count"), QStringLiteral("2"));
        QCOMPARE(value("draft_hours"), QStringLiteral("1u 50m"));
        QCOMPARE(value("draft_rate"), QStringLiteral("€ 65,50"));
        // Every line of every date, each ticked.
        QListWidget* lines = dialog->lines();
        // The hours are rounded for display only: 20 minutes is 0.3333 hours and shows as 0.33,
        // while the amount further down is worked out from the full minutes.
        QCOMPARE(line_texts(lines), QStringList({"2024-06-03  1.50 u  Ontwerp café  (09:00-10:30)",
                                                 "2024-06-04  0.33 u  Overleg  (13:00-13:20)"}));
        for (int row = 0; row < lines->count(); ++row)
            QCOMPARE(lines->item(row)->checkState(), Qt::Checked);
        // The first choice of the picker is every date, so a new preview starts without leaving
        // any hours out.
        QCOMPARE(dialog->period_picker()->choice()->currentIndex(), 0);
        // 110 min ÷ 60 × 6550 ÷ 100 = 120.0833… → 120,08; VAT 25.2168 → 25,22.
        QCOMPARE(value("draft_totals"), QStringLiteral("Excl. btw: € 120,08    Btw 21%: € 25,22    Totaal: € 145,30"));
        QCOMPARE(dialog->create_button()->text(), QStringLiteral("Conceptfactuur aanmaken in Billit"));
        QCOMPARE(dialog->cancel_button()->text(), QStringLiteral("Annuleren"));
    }

    // A period and unticked lines: the summary, the totals, the order's bytes and the entries stamped follow
    // the ticked lines of the period; with nothing ticked nothing can be created.
    void draft_of_a_period_and_chosen_lines() {
        DraftFixture f([](Database& db) {
            seed_clients(db);
            // Relies on Acme being the first client in the list, which spares a search for it by
            // name.
            const qint64 acme = db.customers().front().id;
            db.add_entry(EntryValues{acme, 1, u"2024-05-28"_s, u"10:00"_s, u"12:00"_s, u"Mei werk"_s, 1});
        });
        f.server.answer(200, "815");
        // A QPointer, because a successful draft closes and deletes the dialog, and a plain
        // pointer would be left dangling.
        const QPointer<BillitPreviewDialog> dialog = f.open_preview(QStringLiteral("Overleg"));
        QVERIFY(dialog);
        QListWidget* lines = dialog->lines();
        auto value = [&dialog](const char* name) { return dialog->findChild<QLabel*>(name)->text(); };
        QCOMPARE(lines->count(), 3);
        QCOMPARE(value("draft_count"), u"3"_s);

        // This month: June only.
        QComboBox* period = dialog->period_picker()->choice();
        period->setFocus();
        // Three steps down from the first choice lead to this month. The text is checked next, so
        // a new choice in the list fails there and not in the counts further on.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(period, Qt::Key_Down);
        QCOMPARE(period->currentText(), u"Deze maand"_s);
        QCOMPARE(line_texts(lines), QStringList({"2024-06-03  1.50 u  Ontwerp café  (09:00-10:30)",
                                                 "2024-06-04  0.33 u  Overleg  (13:00-13:20)"}));
        QCOMPARE(value("draft_count"), u"2"_s);
        QCOMPARE(value("draft_hours"), u"1u 50m"_s);

        // Overleg unticked with the keyboard.
        lines->setFocus();
        lines->setCurrentRow(1);
        QTest::keyClick(lines->viewport(), Qt::Key_Space);
        QCOMPARE(lines->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(value("draft_count"), u"1"_s);
        QCOMPARE(value("draft_hours"), u"1u 30m"_s);
        // 90 minutes at € 65,50 gives 98,25. The VAT is 98,25 × 0,21 = 20,6325, rounded to 20,63,
        // and the total is the sum of the two rounded amounts, 118,88.
        QCOMPARE(value("draft_totals"), u"Excl. btw: € 98,25    Btw 21%: € 20,63    Totaal: € 118,88"_s);
        QVERIFY(dialog->create_button()->isEnabled());

        // Back to every date: May's line shows again, ticked, and Overleg stays unticked.
        period->setFocus();
        QTest::keyClick(period, Qt::Key_Home);
        // Three lines are listed but only two are counted: the dialog remembers that Overleg was
        // unticked even though the list was filled again for another period.
        QCOMPARE(lines->count(), 3);
        QCOMPARE(value("draft_count"), u"2"_s);
        QTest::keyClick(period, Qt::Key_Down);
        QTest::keyClick(period, Qt::Key_Down);
        QTest::keyClick(period, Qt::Key_Down);
        // Back in June, Overleg is still unticked and May's line falls outside the period, so only
        // one entry is left for the order.
        QCOMPARE(value("draft_count"), u"1"_s);

        // Stays empty if the server is never reached, so a missing request cannot be mistaken for
        // an ordinary cursor.
        std::optional<Qt::CursorShape> cursor_while_waiting;
        // Runs when the request arrives, while the click below is still waiting for the reply.
        // That is the only moment at which the busy cursor can be seen.
        f.server.on_request([&](const TestHttpServer::Request&) {
            cursor_while_waiting =
                QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        });
        dialog->create_button()->click();
        QCOMPARE(f.server.requests().size(), std::size_t(1));
        // The window waited for Billit with a busy cursor, and shows the usual one again.
        QCOMPARE(cursor_while_waiting, std::optional<Qt::CursorShape>(Qt::WaitCursor));
        QVERIFY(!QApplication::overrideCursor());
        // Compares the bytes and not the parsed JSON, so the order of the fields, the blanks and
        // the escape for é are all fixed. The expiry date is 30 days after the order date, and the
        // one order line is the entry that was ticked and within the period.
        QCOMPARE(
            f.server.requests().front().body,
            QByteArray("{\"OrderType\": \"Invoice\", \"OrderDirection\": \"Income\", \"OrderDate\": \"2024-06-05\", "
                       "\"ExpiryDate\": \"2024-07-05\", \"Currency\": \"EUR\", "
                       "\"Customer\": {\"Name\": \"Acme\", \"PartyType\": \"Customer\", \"Language\": \"NL\", "
                       "\"VATNumber\": \"BE0123456789\", \"Email\": \"boekhouding@acme.be\"}, "
                       "\"OrderLines\": [{\"Quantity\": 1.5, \"UnitPriceExcl\": 65.5, "
                       "\"Description\": \"2024-06-03 - Ontwerp caf\\u00e9 (09:00-10:30)\", \"VATPercentage\": 21}], "
                       "\"Comments\": \"Concept aangemaakt vanuit Tavimosto. Niet automatisch verzonden.\", "
                       "\"IsSent\": false}"));
        QCOMPARE(f.order_of(u"Ontwerp café"_s), std::optional<qint64>(815));
        // Unticked, so it was not on the order and must stay available. Stamping it would lose 20
        // minutes of work that was never invoiced.
        QCOMPARE(f.order_of(u"Overleg"_s).value_or(0), qint64(0));
        QCOMPARE(f.order_of(u"Mei werk"_s).value_or(0), qint64(0));

        // The next draft takes what was left; with every line unticked the button is off.
        const QPointer<BillitPreviewDialog> next = f.open_preview(QStringLiteral("Overleg"));
        QVERIFY(next);
        // Overleg and May's entry are left. Both start ticked, because the earlier choice belonged
        // to the dialog that was closed.
        QCOMPARE(next->lines()->count(), 2);
        next->lines()->setFocus();
        for (int row = 0; row < 2; ++row) {
            next->lines()->setCurrentRow(row);
            QTest::keyClick(next->lines()->viewport(), Qt::Key_Space);
        }
        // An order without lines cannot be created, so the button is off and the click never gets
        // as far as the question.
        QVERIFY(!next->create_button()->isEnabled());
        QCOMPARE(next->findChild<QLabel*>("draft_count")->text(), u"0"_s);
    }

    // A typed period that does not read says so and keeps the lines of the period there was.
    void draft_period_that_does_not_read() {
        DraftFixture f;
        const QPointer<BillitPreviewDialog> dialog = f.open_preview(QStringLiteral("Overleg"));
        QVERIFY(dialog);
        PeriodPicker* picker = dialog->period_picker();
        picker->choice()->setFocus();
        // The last choice is the typed period, and it brings the date field into view.
        QTest::keyClick(picker->choice(), Qt::Key_End);
        QVERIFY(picker->from_field()->isVisibleTo(dialog));
        QTest::keyClicks(picker->from_field(), "2024-06-04");
        QTest::keyClick(picker->from_field(), Qt::Key_Return);
        // Only a start date is given and the period has no end, so the entry of 4 June remains and
        // that of 3 June drops out.
        QCOMPARE(dialog->lines()->count(), 1);
        // Selects the old text first, so that what is typed next replaces it instead of being
        // added to it.
        QTest::keyClick(picker->from_field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker->from_field(), "4 juni");
        QTest::keyClick(picker->from_field(), Qt::Key_Return);
        auto* message = dialog->findChild<QLabel*>("period_message");
        QVERIFY(!message->isHidden());
        QCOMPARE(message->text(), u"Controleer de datum (bijv. 2024-06-05 of 2024-W23)."_s);
        QCOMPARE(dialog->lines()->count(), 1);
        QCOMPARE(dialog->draft().entries.size(), 1u);
        // The list still shows the previous period while the field says something else. Switching
        // the button off prevents a draft for a period the user did not mean.
        QVERIFY(!dialog->create_button()->isEnabled());
        QTest::keyClick(picker->from_field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker->from_field(), "2024-06-03");
        QTest::keyClick(picker->from_field(), Qt::Key_Return);
        QVERIFY(message->isHidden());
        // A start one day earlier takes in both open entries again. The message disappears and the
        // button comes back as soon as the date can be read.
        QCOMPARE(dialog->lines()->count(), 2);
        QVERIFY(dialog->create_button()->isEnabled());
    }

    void cancel_closes_the_preview_and_does_nothing() {
        DraftFixture f;
        const QPointer<BillitPreviewDialog> dialog = f.open_preview(QStringLiteral("Overleg"));
        QVERIFY(dialog);
        dialog->cancel_button()->click();
        // This call also carries out the pending deletion, so it has to come before the check that
        // the pointer is null.
        QVERIFY(!f.preview());
        QVERIFY(dialog.isNull());
        QVERIFY(f.prompter.shown.empty());
        QVERIFY(f.server.requests().empty());
        QVERIFY(!f.order_of(QStringLiteral("Overleg")));
    }

    // The order id may come as a bare number or in an object, as a number or as a string. Each
    // form must lead to the same stamp, 815.
    void order_id_of_the_reply_stamps_the_draft_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("bare number") << QByteArray("815");
        QTest::newRow("OrderID number") << QByteArray("{\"OrderID\": 815}");
        QTest::newRow("OrderID string") << QByteArray("{\"OrderID\": \"815\"}");
        QTest::newRow("blanks and a line break around") << QByteArray("  815\r\n");
    }
    void order_id_of_the_reply_stamps_the_draft() {
        QFETCH(QByteArray, reply);
        DraftFixture f;
        f.server.answer(200, reply);
        QList<bool> over_preview;
        f.prompter.on_message = [&over_preview](const ScriptedPrompter::Shown& box) {
            // Noted while the box is open, because the preview no longer exists by the time the
            // checks run. The question belongs over the preview, and the success message over the
            // main window, since the preview is closed by then.
            over_preview << (qobject_cast<BillitPreviewDialog*>(box.parent.data()) != nullptr);
        };
        const QPointer<BillitPreviewDialog> dialog = f.open_preview(QStringLiteral("Reistijd"));
        QVERIFY(dialog);
        // The fields count as they stand when the draft is created, saved or not.
        f.type_credentials(QStringLiteral(" 654321 "), QStringLiteral("sk-Typed-Later"));

        dialog->create_button()->click();
        QCOMPARE(f.prompter.shown.size(), std::size_t(2));
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Question);
        QCOMPARE(f.prompter.shown[0].title, QStringLiteral("Conceptfactuur aanmaken"));
        QCOMPARE(f.prompter.shown[0].text, CONFIRMATION);
        QCOMPARE(f.prompter.shown[1].kind, Prompter::Box::Information);
        QCOMPARE(f.prompter.shown[1].title, QStringLiteral("Tavimosto"));
        QCOMPARE(f.prompter.shown[1].text,
                 QStringLiteral("Conceptfactuur #815 is aangemaakt in Billit. Ze is niet verzonden."));
        QCOMPARE(f.prompter.shown[1].parent.data(), f.app.get());
        QCOMPARE(over_preview, (QList<bool>{true, false}));
        QVERIFY(!f.preview());

        QCOMPARE(f.order_of(QStringLiteral("Ontwerp café")), std::optional<qint64>(815));
        QCOMPARE(f.order_of(QStringLiteral("Overleg")), std::optional<qint64>(815));
        // The time comes from the fixed clock of the fixture, so it can be compared to the second.
        QCOMPARE(f.entry(QStringLiteral("Overleg")).billed_at(), std::optional<QString>("2024-06-05T10:15:42"));
        // The entries that were not on the draft keep their state: the non-billable one, the one
        // billed earlier with its own number 700, and the one of the other client.
        QCOMPARE(f.order_of(QStringLiteral("Reistijd")).value_or(0), qint64(0));
        QCOMPARE(f.order_of(QStringLiteral("Oud werk")), std::optional<qint64>(700));
        QCOMPARE(f.order_of(QStringLiteral("Brood")).value_or(0), qint64(0));
        QCOMPARE(f.billit_cell(QStringLiteral("Ontwerp café")), QStringLiteral("Concept #815"));
        QCOMPARE(f.billit_cell(QStringLiteral("Overleg")), QStringLiteral("Concept #815"));
        QCOMPARE(f.billit_cell(QStringLiteral("Reistijd")), QStringLiteral("Nog niet"));

        QCOMPARE(f.server.requests().size(), std::size_t(1));
        const TestHttpServer::Request& request = f.server.requests().front();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v1/orders"));
        QCOMPARE(request.header("PartyID"), QByteArray("654321"));
        QCOMPARE(request.header("ApiKey"), QByteArray("sk-Typed-Later"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Searched in the raw bytes, because parsing the JSON would turn the escape back into é
        // and hide how it was sent.
        QVERIFY(request.body.contains("\"Description\": \"2024-06-03 - Ontwerp caf\\u00e9 (09:00-10:30)\""));
        const QJsonObject order = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(order.value("OrderDate").toString(), QStringLiteral("2024-06-05"));
        QCOMPARE(order.value("ExpiryDate").toString(), QStringLiteral("2024-07-05"));
        QCOMPARE(order.value("Customer").toObject().value("Name").toString(), QStringLiteral("Acme"));
        const QJsonArray lines = order.value("OrderLines").toArray();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].toObject().value("Quantity").toDouble(), 1.5);
        QCOMPARE(lines[1].toObject().value("Description").toString(),
                 QStringLiteral("2024-06-04 - Overleg (13:00-13:20)"));
        QCOMPARE(lines[1].toObject().value("UnitPriceExcl").toDouble(), 65.5);

        // The stamped entries are billed: a second preview for the client finds nothing new.
        f.prompter.on_message = {};
        f.view->run_invoicing_action(f.table()->selected_id()); // no row is selected after the refresh
        QCOMPARE(f.prompter.shown.back().text, QStringLiteral("Selecteer eerst een registratie van de klant."));
        QVERIFY(!f.open_preview(QStringLiteral("Overleg")));
        QCOMPARE(f.prompter.shown.back().kind, Prompter::Box::Information);
        QCOMPARE(f.prompter.shown.back().text, NO_NEW_HOURS);
        // Still the one order: neither of the two attempts after it got as far as sending
        // anything.
        QCOMPARE(f.server.requests().size(), std::size_t(1));
    }

    // The behaviour column tells what the server does; the status and reply are used only when it
    // answers. Where exact is false the expected text is just the beginning, as the rest depends
    // on the parser or the network error.
    void failures_keep_the_preview_open_and_nothing_stamped_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exact");
        // 12 characters before the x's, 600 of them and 2 after make 614. The message may quote
        // only the first 500, so the closing quote and brace must be missing from it.
        const QByteArray long_body = QByteArray("{\"errors\": \"") + QByteArray(600, 'x') + "\"}";
        QTest::newRow("empty 200") << u"answer"_s << 200 << QByteArray() << u"Billit gaf geen geldig OrderID terug."_s
                                   << true;
        QTest::newRow("200 without OrderID")
            << u"answer"_s << 200 << QByteArray("{\"Id\": 815}") << u"Billit gaf geen geldig OrderID terug."_s << true;
        QTest::newRow("200 that is not JSON")
            << u"answer"_s << 200 << QByteArray("<html>OK</html>") << COUPLING_FAILED << false;
        // The body holds a usable order id, but only status 200 is taken as success, so nothing is
        // stamped.
        QTest::newRow("201 with an order id")
            << u"answer"_s << 201 << QByteArray("815") << COUPLING_FAILED + "Billit antwoordde met status 201." << true;
        QTest::newRow("400 with a long body")
            << u"answer"_s << 400 << long_body
            << "Billit kon de conceptfactuur niet aanmaken (code 400).\n" + QString::fromLatin1(long_body.left(500))
            << true;
        QTest::newRow("time-out") << u"silent"_s << 0 << QByteArray() << COUPLING_FAILED + "Geen antwoord" << false;
        QTest::newRow("connection closed") << u"close"_s << 0 << QByteArray() << COUPLING_FAILED << false;
    }
    void failures_keep_the_preview_open_and_nothing_stamped() {
        QFETCH(QString, behaviour);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        QFETCH(bool, exact);
        // A short time-out, so that the silent row does not have to wait for the usual three
        // seconds.
        DraftFixture f(seed_clients, 300ms);
        if (behaviour == QLatin1String("silent"))
            f.server.stay_silent();
        else if (behaviour == QLatin1String("close"))
            f.server.close_connections();
        else
            f.server.answer(status, reply);
        const QPointer<BillitPreviewDialog> dialog = f.open_preview(QStringLiteral("Overleg"));
        QVERIFY(dialog);

        dialog->create_button()->click();
        QCOMPARE(f.prompter.shown.size(), std::size_t(2));
        const ScriptedPrompter::Shown& box = f.prompter.shown[1];
        QCOMPARE(box.kind, Prompter::Box::Error);
        QCOMPARE(box.title, QStringLiteral("Tavimosto"));
        // The error opens over the preview, because the user goes on from there after reading it.
        QCOMPARE(box.parent.data(), dialog.data());
        if (exact)
            QCOMPARE(box.text, text);
        else
            QVERIFY2(box.text.startsWith(text) && box.text.size() > text.size(), qPrintable(box.text));
        // The same dialog as before and not a new one, so the ticks and the period the user chose
        // are kept.
        QCOMPARE(f.preview(), dialog.data());
        QVERIFY(dialog->isVisible());
        QVERIFY(!f.order_of(QStringLiteral("Overleg")).value_or(0));
        QVERIFY(!f.order_of(QStringLiteral("Ontwerp café")).value_or(0));

        // Pressing the button again sends the whole order again; this time it succeeds.
        f.server.answer(200, "816");
        dialog->create_button()->click();
        QVERIFY(!f.preview());
        QCOMPARE(f.order_of(QStringLiteral("Overleg")), std::optional<qint64>(816));
        QCOMPARE(f.order_of(QStringLiteral("Ontwerp café")), std::optional<qint64>(816));
        const std::vector<TestHttpServer::Request>& requests = f.server.requests();
        // At least two, so that the first and the last request compared next are different ones.
        QVERIFY(requests.size() >= 2);
        // The failure must not have changed the draft: the second attempt sends exactly the same
        // bytes as the first.
        QCOMPARE(requests.back().body, requests.front().body);
    }

    void stamping_failure_after_a_created_draft_closes_the_preview() {
        DraftFixture f;
        f.server.answer(200, "815");
        {
            // A second connection to the same database file adds a trigger that makes every update
            // of the order id fail. This has to come after the fixture is built, because the
            // seeding itself marks an entry as billed. The block closes the connection before the
            // program goes on.
            sql::Connection raw(db_path());
            raw.exec("CREATE TRIGGER refuse_billing BEFORE UPDATE OF billit_order_id ON entries"
                     " BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
        }
        const QPointer<BillitPreviewDialog> dialog = f.open_preview(QStringLiteral("Overleg"));
        QVERIFY(dialog);
        dialog->create_button()->click();

        // The order did reach Billit, and only the local marking failed. The message therefore has
        // to give the order number, so that the user can find the draft there.
        QCOMPARE(f.server.requests().size(), std::size_t(1));
        QCOMPARE(f.prompter.shown.size(), std::size_t(2));
        QCOMPARE(f.prompter.shown[1].kind, Prompter::Box::Error);
        // Opens over the main window, unlike the other errors, because the preview is closed in
        // this case.
        QCOMPARE(f.prompter.shown[1].parent.data(), f.app.get());
        QVERIFY2(f.prompter.shown[1].text.startsWith(
                     QStringLiteral("Conceptfactuur #815 is aangemaakt in Billit, maar de registraties konden niet als "
                                    "gefactureerd worden gemarkeerd.\n")),
                 qPrintable(f.prompter.shown[1].text));
        // The trigger's own text is passed on, so the user sees the real cause from the database.
        QVERIFY(f.prompter.shown[1].text.contains(QStringLiteral("disk full")));
        // Closed, so the same hours cannot be sent a second time by accident.
        QVERIFY(!f.preview());
        QVERIFY(!f.order_of(QStringLiteral("Overleg")).value_or(0));
    }

    void declining_the_question_sends_nothing() {
        DraftFixture f;
        // Answers the first question with no. The other tests leave this list empty, and there the
        // question counts as accepted.
        f.prompter.answers = {false};
        const QPointer<BillitPreviewDialog> dialog = f.open_preview(QStringLiteral("Overleg"));
        QVERIFY(dialog);
        dialog->create_button()->click();
        QCOMPARE(f.prompter.shown.size(), std::size_t(1));
        QCOMPARE(f.prompter.shown[0].kind, Prompter::Box::Question);
        QCOMPARE(f.prompter.shown[0].parent.data(), dialog.data());
        // Lets the event loop run briefly, so a request that was started after all would be seen.
        QTest::qWait(20);
        QVERIFY(f.server.requests().empty());
        // Declining only takes back the press on the button. The preview stays open with its
        // choices.
        QCOMPARE(f.preview(), dialog.data());
        QVERIFY(!f.order_of(QStringLiteral("Overleg")).value_or(0));
    }

    void invalid_fields_stop_before_sending_data() {
        QTest::addColumn<QString>("party_id");
        QTest::addColumn<QString>("api_key");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty key field") << u"123456"_s << u""_s << u"Vul je Billit API-sleutel in."_s;
        QTest::newRow("party id with a letter") << u"12345a"_s << u"sk"_s << u"Vul een geldig numeriek PartyID in."_s;
    }
    void invalid_fields_stop_before_sending() {
        QFETCH(QString, party_id);
        QFETCH(QString, api_key);
        QFETCH(QString, message);
        DraftFixture f;
        const QPointer<BillitPreviewDialog> dialog = f.open_preview(QStringLiteral("Overleg"));
        QVERIFY(dialog);
        // Changed after the preview was opened, so the fields are still correct when the dialog
        // appears and the fault is met only on creating the draft.
        f.type_credentials(party_id, api_key);
        dialog->create_button()->click();
        // The question comes first and the error second: the fields are checked after the user
        // confirms, but before anything is sent.
        QCOMPARE(f.prompter.shown.size(), std::size_t(2));
        QCOMPARE(f.prompter.shown[1].kind, Prompter::Box::Error);
        QCOMPARE(f.prompter.shown[1].text, message);
        QCOMPARE(f.prompter.shown[1].parent.data(), dialog.data());
        QTest::qWait(20);
        QVERIFY(f.server.requests().empty());
        QCOMPARE(f.preview(), dialog.data());
        QVERIFY(!f.order_of(QStringLiteral("Overleg")).value_or(0));
    }

    void unreadable_stored_key_stops_the_draft() {
        // The damaged key is stored before the view is built, so the view meets it when it loads
        // its settings.
        DraftFixture f([](Database& db) {
            seed_clients(db);
            db.set_setting("billit_party_id", QStringLiteral("123456"));
            db.set_setting("billit_api_key", QStringLiteral("damaged"));
        });
        f.key()->clear(); // as the view loaded it: the stored key could not be read
        const QPointer<BillitPreviewDialog> dialog = f.open_preview(QStringLiteral("Overleg"));
        QVERIFY(dialog);
        dialog->create_button()->click();
        // The list holds every box shown. The empty field is reported like a key that was never
        // filled in, and the damaged value in the settings is not used in its place.
        QCOMPARE(f.prompter.texts(), QStringList({CONFIRMATION, QStringLiteral("Vul je Billit API-sleutel in.")}));
        QCOMPARE(f.preview(), dialog.data());
    }
};

// Creates a full QApplication, which the widgets, the keyboard events and the cursor checks need.
QTEST_MAIN(TestBillitDraft)
#include "test_billit_draft.moc"
